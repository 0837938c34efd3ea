/*
 * Holds a column reference as separate alias and name parts and writes it back as
 * "[alias].[name]", or "[name]" when the alias is empty.
 */
#include "core/data/KyDbFilterField.h"

KyDbFilterField::KyDbFilterField(KyDbFilterBuilder& owner, const KyString& ref)
    : KyDbFilterElement(owner) {
    nameSet(ref);
}

KyString KyDbFilterField::nameGet() const {
    Text out;
    refAppend(out);
    return QString::fromUtf16(out.data(), qsizetype(out.size()));
}

void KyDbFilterField::refAppend(Text& out) const {
    if (!alias_.isEmpty()) {
        out += u'[';
        stringAppend(out, alias_);
        out += u"].";
    }
    if (!field_.isEmpty()) {
        out += u'[';
        stringAppend(out, field_);
        out += u']';
    }
}

void KyDbFilterField::textAppend(Text& out, bool i18n) const {
    // The shown text is the reference passed through translation; the stored text is the bare
    // reference.
    if (i18n)
        KyDbFilterElement::textAppend(out, i18n);
    else
        refAppend(out);
}

void KyDbFilterField::doCopy(const KyDbFilterElement* src) {
    const auto* f = static_cast<const KyDbFilterField*>(src);
    alias_ = f->alias_;
    field_ = f->field_;
}

void KyDbFilterField::nameSet(const KyString& ref) {
    QString t = ref.qt();
    // The text is rewritten only when a bracket or backquote occurs; then all three are removed
    // everywhere.
    for (QChar c : ref.qt()) {
        if (c == '[' || c == ']' || c == '`') {
            t.remove('[').remove(']').remove('`');
            break;
        }
    }
    const qsizetype dot = t.indexOf('.');
    // Example: "value" gives a null alias and name "value"; "a.b.c" gives alias "a" and name
    // "b.c".
    alias_ = dot < 0 ? QString() : t.left(dot);
    field_ = dot < 0 ? t : t.mid(dot + 1);
}
