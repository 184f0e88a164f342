#pragma once
#include <QByteArray>
#include <QtEndian>

#include <bit>

namespace listing {

/// The fields of a binary file, least significant byte first.
class Bytes {
public:
    Bytes& u8(qint64 number) { return put(static_cast<quint8>(number)); }
    Bytes& u16(qint64 number) { return put(static_cast<quint16>(number)); }
    Bytes& u32(qint64 number) { return put(static_cast<quint32>(number)); }
    Bytes& real(double number) { return put(std::bit_cast<quint64>(number)); }

    Bytes& raw(const QByteArray& bytes) {
        data_ += bytes;
        return *this;
    }

    Bytes& utf16(QStringView text) {
        for (const QChar character : text)
            u16(character.unicode());
        return *this;
    }

    /// Fills up to a multiple of that size.
    Bytes& padTo(qsizetype multiple, char fill = 0) {
        return raw(QByteArray((multiple - size() % multiple) % multiple, fill));
    }

    /// A record of a spreadsheet file: its kind, the length of its body, and the body.
    Bytes& record(int kind, const Bytes& body) { return u16(kind).u16(body.size()).raw(body.data_); }

    [[nodiscard]] qsizetype size() const { return data_.size(); }
    [[nodiscard]] const QByteArray& data() const { return data_; }

private:
    template <class Unsigned>
    Bytes& put(Unsigned number) {
        const Unsigned ordered = qToLittleEndian(number);
        data_.append(reinterpret_cast<const char*>(&ordered), sizeof ordered);
        return *this;
    }

    QByteArray data_;
};

} // namespace listing
