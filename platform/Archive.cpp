/*
 * Stores and loads plain values and strings as little-endian bytes over a QIODevice or a
 * QByteArray. The typed calls go through WriteLE() and ReadLE(), or directly for raw bytes, to
 * Put() and Get(), which alone touch the stream's data. Those two check direction, size and the
 * shared m_ok flag, and clear it on failure. A caller can therefore run a whole series of
 * operations and test ok() once at the end.
 */
#include "platform/Archive.h"
#include "platform/Text.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>
#include <bit>
#include <type_traits>

namespace qx {

namespace {

constexpr BYTE kLongLength = 0xFF;          // a wider length follows
constexpr WORD kWideMarker = 0xFFFE;        // wide-character string: refused
constexpr WORD kLength32 = 0xFFFF;          // a 32-bit length follows

} // namespace

Archive::Archive(QIODevice* device, Mode mode) : m_device(device), m_mode(mode)
{
    // A device that is closed or opened for the other direction makes the archive fail from the
    // start.
    m_ok = device && device->isOpen() && (mode == Store ? device->isWritable() : device->isReadable());
}

Archive::Archive(QByteArray* buffer, Mode mode) : m_mode(mode)
{
    auto b = std::make_unique<QBuffer>(buffer);
    // Append keeps the bytes already in the buffer. The null test comes first, as a QBuffer
    // without an array would open on an internal one and lose the data.
    m_ok = buffer && b->open(mode == Store ? QIODevice::Append : QIODevice::ReadOnly);
    m_device = b.get();
    m_ownDevice = std::move(b);
}

// Defined here because deleting m_ownDevice needs the complete QIODevice, which the header only
// declares.
Archive::~Archive() = default;

std::int64_t Archive::Remaining() const
{
    if (!m_device || !m_device->isOpen())
        return 0;
    // A sequential device has no meaningful size, so only bytes that have already arrived count;
    // Get() fails rather than waiting for more.
    if (m_device->isSequential())
        return m_device->bytesAvailable();
    return std::max<std::int64_t>(0, m_device->size() - m_device->pos());
}

bool Archive::Put(const void* data, std::int64_t size)
{
    if (!m_ok || m_mode != Store || size < 0) {
        m_ok = false;
        return false;
    }
    // A partial write counts as a failure; size 0 succeeds without calling the device.
    if (size > 0 && m_device->write(static_cast<const char*>(data), size) != size)
        m_ok = false;
    return m_ok;
}

bool Archive::Get(void* data, std::int64_t size)
{
    // Checking Remaining() first means that a value cut off by the end of the data is refused
    // before any of it is consumed.
    if (!m_ok || m_mode != Load || size < 0 || size > Remaining()) {
        m_ok = false;
        return false;
    }
    if (size > 0 && m_device->read(static_cast<char*>(data), size) != size)
        m_ok = false;
    return m_ok;
}

template <typename T>
bool Archive::WriteLE(T value)
{
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(value);
    unsigned char bytes[sizeof(T)];
    // Shifting makes the result independent of the host's byte order: the WORD 0x1234 is stored as
    // 34 12.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    return Put(bytes, sizeof bytes);
}

template <typename T>
bool Archive::ReadLE(T& value)
{
    using U = std::make_unsigned_t<T>;
    unsigned char bytes[sizeof(T)];
    if (!Get(bytes, sizeof bytes))
        return false;
    U bits = 0;
    // Each byte is widened to U before the shift, since a 64-bit value shifts by up to 56. value
    // is assigned only after a complete read.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= U(U(bytes[i]) << (8 * i));
    value = static_cast<T>(bits);
    return true;
}

bool Archive::WriteByte(BYTE value) { return WriteLE(value); }
bool Archive::WriteWord(WORD value) { return WriteLE(value); }
bool Archive::WriteInt(std::int32_t value) { return WriteLE(value); }
bool Archive::WriteUInt(std::uint32_t value) { return WriteLE(value); }
// The bit pattern is stored, not a converted number: 1.0f is 0x3F800000 and goes out as 00 00 80
// 3F.
bool Archive::WriteFloat(float value) { return WriteLE(std::bit_cast<std::uint32_t>(value)); }
bool Archive::WriteDouble(double value) { return WriteLE(std::bit_cast<std::uint64_t>(value)); }
bool Archive::WriteBytes(const void* data, std::int64_t size) { return Put(data, size); }

bool Archive::WriteString(const QString& text)
{
    // The stored length therefore counts GBK bytes, not characters.
    return WriteRawString(ToGbk(text));
}

bool Archive::WriteRawString(const QByteArray& bytes)
{
    const auto length = std::uint64_t(bytes.size());
    if (length > UINT32_MAX) {
        m_ok = false;
        return false;
    }
    // Length 254 is stored as FE, 255 as FF FF 00, and 65533 as FF FD FF. 65534 would look like
    // the wide marker in 16 bits, so it takes the long form FF FF FF FE FF 00 00.
    if (length < kLongLength) {
        WriteByte(BYTE(length));
    } else if (length < kWideMarker) {
        WriteByte(kLongLength);
        WriteWord(WORD(length));
    } else {
        WriteByte(kLongLength);
        WriteWord(kLength32);
        WriteUInt(std::uint32_t(length));
    }
    // The prefix results need no check: after a failure there, this call fails as well.
    return WriteBytes(bytes.constData(), bytes.size());
}

bool Archive::ReadByte(BYTE& value) { return ReadLE(value); }
bool Archive::ReadWord(WORD& value) { return ReadLE(value); }
bool Archive::ReadInt(std::int32_t& value) { return ReadLE(value); }
bool Archive::ReadUInt(std::uint32_t& value) { return ReadLE(value); }

bool Archive::ReadFloat(float& value)
{
    std::uint32_t bits = 0;
    if (!ReadLE(bits))
        return false;
    value = std::bit_cast<float>(bits);
    return true;
}

bool Archive::ReadDouble(double& value)
{
    std::uint64_t bits = 0;
    if (!ReadLE(bits))
        return false;
    value = std::bit_cast<double>(bits);
    return true;
}

bool Archive::ReadBytes(void* data, std::int64_t size) { return Get(data, size); }

bool Archive::ReadRawString(QByteArray& bytes)
{
    BYTE shortLength = 0;
    if (!ReadByte(shortLength))
        return false;
    std::int64_t length = shortLength;
    if (shortLength == kLongLength) {
        WORD wordLength = 0;
        if (!ReadWord(wordLength))
            return false;
        length = wordLength;
        if (wordLength == kWideMarker) {
            m_ok = false;
            return false;
        }
        if (wordLength == kLength32) {
            std::uint32_t longLength = 0;
            if (!ReadUInt(longLength))
                return false;
            length = longLength;
        }
    }
    if (length > Remaining()) { // refuse before allocating anything
        m_ok = false;
        return false;
    }
    // Left uninitialised because Get() fills all of it or fails; the local copy keeps the caller's
    // bytes unchanged on failure.
    QByteArray result(qsizetype(length), Qt::Uninitialized);
    if (!Get(result.data(), length))
        return false;
    bytes = std::move(result);
    return true;
}

bool Archive::ReadString(QString& text)
{
    QByteArray bytes;
    if (!ReadRawString(bytes))
        return false;
    text = FromGbk(bytes, false);
    return true;
}

} // namespace qx
