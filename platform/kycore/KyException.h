#pragma once
// The framework's error: a translated format text with up to two arguments.
#include <exception>
#include <string>

#include "kycore/KyString.h"
#include "kycore/KyStringI18n.h"

class KyException : public std::exception {
public:
    // The format is translated in the default domain, then formatted.
    explicit KyException(const KyString& fmt) : msg_(KyStringI18n::translate(fmt)) { sync(); }
    template <class A1>
    KyException(const KyString& fmt, const A1& a1)
        : msg_(KyString::format(KyStringI18n::translate(fmt), a1)) {
        sync();
    }
    template <class A1, class A2>
    KyException(const KyString& fmt, const A1& a1, const A2& a2)
        : msg_(KyString::format(KyStringI18n::translate(fmt), a1, a2)) {
        sync();
    }
    // A message that is already final text (neither translated nor formatted).
    static KyException plain(const KyString& text) {
        KyException e;
        e.msg_ = text;
        e.sync();
        return e;
    }

    // A class attribute that the type does not have.
    [[noreturn]] static void ThrowAttributeDoesNotExist(const KyString& attr, const KyString& type) {
        throw KyException("Attribute '%s' does not exist in '%s'", attr, type);
    }

    // The message of the exception being handled; call inside a catch block.
    // Used where exceptions must stop (thread steps, timer handlers) and be logged.
    static KyString currentMessageGet() {
        try {
            throw;
        } catch (const KyException& e) {
            return e.messageGet();
        } catch (const std::exception& e) {
            return KyString(e.what());
        } catch (...) {
            return KyString("unknown exception");
        }
    }

    const char* what() const noexcept override { return what_.c_str(); }
    const KyString& messageGet() const { return msg_; }

private:
    KyException() = default;
    void sync() { what_ = msg_.toStdString(); }
    KyString msg_;
    std::string what_;
};
