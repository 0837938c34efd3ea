#include "core/data/KyDbFilterField.h"

KyDbFilterField::KyDbFilterField(KyDbFilterBuilder& owner, const KyString& ref)
    : KyDbFilterElement(owner) {
    nameSet(ref);
}

KyString KyDbFilterField::nameGet() const {
    QString out;
    if (!alias_.isEmpty()) out += "[" + alias_.qt() + "].";
    if (!field_.isEmpty()) out += "[" + field_.qt() + "]";
    return out;
}

void KyDbFilterField::doCopy(const KyDbFilterElement* src) {
    const auto* f = static_cast<const KyDbFilterField*>(src);
    alias_ = f->alias_;
    field_ = f->field_;
}

void KyDbFilterField::nameSet(const KyString& ref) {
    QString t = ref.qt();
    for (QChar c : ref.qt()) {
        if (c == '[' || c == ']' || c == '`') {
            t.remove('[').remove(']').remove('`');
            break;
        }
    }
    const qsizetype dot = t.indexOf('.');
    alias_ = dot < 0 ? QString() : t.left(dot);
    field_ = dot < 0 ? t : t.mid(dot + 1);
}
