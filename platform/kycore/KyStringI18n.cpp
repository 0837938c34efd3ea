/*
 * Looks texts up in Qt translation contexts, returning the input unchanged when there is nothing
 * to translate or no application object exists yet.
 */
#include "kycore/KyStringI18n.h"

#include <QCoreApplication>

KyString KyStringI18n::translate(const KyString& text, const KyString& domain) {
    if (text.isEmpty() || !QCoreApplication::instance()) return text;
    const QByteArray ctx = domain.qt().toUtf8();
    const QByteArray src = text.qt().toUtf8();
    return QCoreApplication::translate(ctx.constData(), src.constData());
}

KyString KyStringI18n::translateFirstOf(const KyString& text,
                                        std::initializer_list<KyString> domains) {
    for (const KyString& d : domains) {
        const KyString t = translate(text, d);
        // A translation is detected only by a change in the text, so a translation identical to
        // the source counts as missing.
        if (t != text) return t;
    }
    return text;
}
