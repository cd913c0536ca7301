#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// A fuzz target's input read a piece at a time; past its end, zeros.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool atEnd() const { return m_position >= m_size; }
    int byte() { return atEnd() ? 0 : m_data[m_position++]; }
    // A byte as a signed number.
    int small() { return int(std::int8_t(byte())); }
    // A length byte (below limit) and that many bytes; a zero byte inside
    // ends the text early, as in C.
    std::string text(int limit = 256)
    {
        const int length = byte() % limit;
        std::string text;
        for (int i = 0; i < length && !atEnd(); ++i)
            text += char(byte());
        return text;
    }
    // 8 bytes of a double, any value.
    double number()
    {
        unsigned char bytes[sizeof(double)] = {};
        for (unsigned char &b : bytes)
            b = static_cast<unsigned char>(byte());
        double value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};
