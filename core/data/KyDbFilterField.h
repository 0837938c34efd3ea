#pragma once
// A column reference: table alias and field name, written [alias].[name].
#include "core/data/KyDbFilterElement.h"

class KyDbFilterField : public KyDbFilterElement {
public:
    KyDbFilterField(KyDbFilterBuilder& owner, const KyString& ref);

    KyDbFilterElementType typeGet() const override { return KyDbFilterElementType::Field; }
    bool isOk() const override { return !field_.isEmpty(); }
    KyString nameGet() const override;
    void doCopy(const KyDbFilterElement* src) override;

    // Takes a reference such as [d].[value], d.value or value: brackets and backquotes
    // are dropped, the part before the first "." is the alias.
    void nameSet(const KyString& ref);
    const KyString& tableAliasGet() const { return alias_; }
    const KyString& fieldNameGet() const { return field_; }

protected:
    void textAppend(Text& out, bool i18n) const override;

private:
    friend class KySqlFilterParser;
    // Alias (null for none) and name as the parser reads them: no brackets, no dots.
    void partsSet(KyString alias, KyString field) {
        alias_ = std::move(alias);
        field_ = std::move(field);
    }
    // The reference as nameGet gives it.
    void refAppend(Text& out) const;
    KyString alias_;
    KyString field_;
};
