#pragma once
// Binary archive of the PC files: little-endian fields without alignment or
// filler, in the framework's archive layout.
//
//   byte 1, word 2, int/unsigned 4, float 4, double 8 (IEEE) bytes;
//   string: the length, then its bytes (GBK) without terminator. The length is
//     one byte when below 255; else 0xFF and a 16-bit length when below
//     0xFFFE; else 0xFF, 0xFFFF and a 32-bit length. 0xFF 0xFFFE marks a
//     wide-character string, which this program never writes and refuses.
//
// An archive either stores or loads. Failures are sticky: after the first
// failed operation (a short read, a write error, a refused string, a read on
// a storing archive) ok() is false and every later operation fails without
// touching the stream or its arguments. A reader never reads past the end and
// never allocates by a declared length larger than the bytes that remain.
#include "platform/WinTypes.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class QIODevice;

namespace qx {

class Archive {
public:
    enum Mode { Store, Load };

    // Over an open device (not owned), from its current position.
    Archive(QIODevice* device, Mode mode);
    // Over a buffer (not owned): storing appends to it, loading reads it from the start.
    Archive(QByteArray* buffer, Mode mode);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsStoring() const { return m_mode == Store; }
    bool IsLoading() const { return m_mode == Load; }
    bool ok() const { return m_ok; }
    // Bytes left to read (loading).
    std::int64_t Remaining() const;

    bool WriteByte(BYTE value);
    bool WriteWord(WORD value);
    bool WriteInt(std::int32_t value);
    bool WriteUInt(std::uint32_t value);
    bool WriteFloat(float value);
    bool WriteDouble(double value);
    bool WriteBytes(const void* data, std::int64_t size);
    bool WriteString(const QString& text);        // GBK
    bool WriteRawString(const QByteArray& bytes); // bytes as they are

    bool ReadByte(BYTE& value);
    bool ReadWord(WORD& value);
    bool ReadInt(std::int32_t& value);
    bool ReadUInt(std::uint32_t& value);
    bool ReadFloat(float& value);
    bool ReadDouble(double& value);
    bool ReadBytes(void* data, std::int64_t size);
    bool ReadString(QString& text);
    bool ReadRawString(QByteArray& bytes);

    // Both directions in one routine: stores the value or loads it, by mode.
    bool Exchange(BYTE& value) { return IsStoring() ? WriteByte(value) : ReadByte(value); }
    bool Exchange(WORD& value) { return IsStoring() ? WriteWord(value) : ReadWord(value); }
    bool Exchange(std::int32_t& value) { return IsStoring() ? WriteInt(value) : ReadInt(value); }
    bool Exchange(std::uint32_t& value) { return IsStoring() ? WriteUInt(value) : ReadUInt(value); }
    bool Exchange(float& value) { return IsStoring() ? WriteFloat(value) : ReadFloat(value); }
    bool Exchange(double& value) { return IsStoring() ? WriteDouble(value) : ReadDouble(value); }
    bool Exchange(QString& text) { return IsStoring() ? WriteString(text) : ReadString(text); }
    bool ExchangeBytes(void* data, std::int64_t size)
    {
        return IsStoring() ? WriteBytes(data, size) : ReadBytes(data, size);
    }

private:
    template <typename T> bool WriteLE(T value);
    template <typename T> bool ReadLE(T& value);
    bool Put(const void* data, std::int64_t size);
    bool Get(void* data, std::int64_t size);

    std::unique_ptr<QIODevice> m_ownDevice;
    QIODevice* m_device;
    Mode m_mode;
    bool m_ok = true;
};

} // namespace qx
