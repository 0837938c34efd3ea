/*
 * A byte buffer type: a QByteArray with all its constructors, convertible from any QByteArray.
 */
#pragma once
// The framework's byte buffer.
#include <QByteArray>

class KyBinBuffer : public QByteArray {
public:
    using QByteArray::QByteArray;
    KyBinBuffer() = default;
    KyBinBuffer(const QByteArray& b) : QByteArray(b) {}
};
