/*
 * Draws the frames as colour indexes, packs each with LZW and writes them as one GIF held in
 * memory until it is complete. Each frame goes from frame() through lzw(), which hands its codes
 * to BitWriter, and is then cut into the short blocks the format asks for.
 */
#include "WaitAnimation.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <cmath>
#include <vector>

namespace {

constexpr int Size = 32;
constexpr int Frames = 8;
constexpr int MinCodeSize = 2; // four colours

// Variable-width codes, least significant bit first, as GIF packs them.
class BitWriter {
public:
    // A code must fit its width, or its high bits would spill into the next one. At most 7 bits
    // wait between calls, so a 12-bit code always fits the buffer. Putting 4, 0 and 6 at width 3
    // gives 0x184 in 9 bits: byte 0x84 goes out and one bit stays.
    void put(int code, int width)
    {
        m_buffer |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_buffer & 0xff));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_bits > 0)
            m_bytes.append(char(m_buffer & 0xff));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_buffer = 0;
    int m_bits = 0;
};

// Needs at least one pixel. With four colours, 4 is the clear code and 5 the end code, so the
// first sequence added to the table becomes 6.
QByteArray lzw(const std::vector<quint8> &pixels)
{
    const int clear = 1 << MinCodeSize;
    const int end = clear + 1;
    BitWriter out;
    QHash<int, int> table;
    int codeSize = MinCodeSize + 1;
    int last = end;
    auto reset = [&] {
        table.clear();
        codeSize = MinCodeSize + 1;
        last = end;
    };
    out.put(clear, codeSize);
    int prefix = pixels.front();
    for (size_t i = 1; i < pixels.size(); ++i) {
        // Prefix and pixel share one key without clashing, as a pixel stays below 256: prefix 6
        // with pixel 3 gives 1539.
        const int key = (prefix << 8) | pixels[i];
        const auto found = table.constFind(key);
        if (found != table.constEnd()) {
            prefix = *found;
            continue;
        }
        out.put(prefix, codeSize);
        table.insert(key, ++last);
        // The decoder adds each entry one code later than this side, so the width grows when code
        // 8 is assigned, not 7. Growing earlier would make the decoder misread the following
        // codes.
        if (last >= (1 << codeSize) && codeSize < 12)
            ++codeSize;
        // Codes may not exceed 12 bits, so the table starts again before it is full. The clear
        // code still goes out at the old width, because the decoder shrinks only after reading it.
        if (last >= 4094) {
            out.put(clear, codeSize);
            reset();
        }
        prefix = pixels[i];
    }
    out.put(prefix, codeSize);
    out.put(end, codeSize);
    return out.finish();
}

void word(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

std::vector<quint8> frame(int step)
{
    // 0 background, 1 light dot, 2 middle dot, 3 dark dot.
    std::vector<quint8> pixels(Size * Size, 0);
    for (int dot = 0; dot < Frames; ++dot) {
        const double angle = 2 * M_PI * dot / Frames;
        const double cx = Size / 2.0 + 11 * std::cos(angle);
        const double cy = Size / 2.0 + 11 * std::sin(angle);
        // Adding Frames keeps the remainder from going negative. At step 2, dot 2 has age 0 and is
        // dark, dots 1 and 0 are middle, and dot 7 has age 3 and is light.
        const int age = (step - dot + Frames) % Frames;
        const quint8 colour = age == 0 ? 3 : age <= 2 ? 2 : 1;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= 9)
                    pixels[size_t(y * Size + x)] = colour;
    }
    return pixels;
}

} // namespace

bool writeWaitAnimation(const QString &path)
{
    QByteArray gif("GIF89a");
    word(gif, Size);
    word(gif, Size);
    // The low bits hold the table size as a power of two less one: 1 here means four entries,
    // matching the 12 palette bytes.
    gif.append(char(0x80 | (7 << 4) | (MinCodeSize - 1))); // global table of 4 colours
    gif.append('\0');
    gif.append('\0');
    const unsigned char palette[] = {255, 255, 255, 214, 221, 249, 114, 149, 230, 0, 40, 110};
    gif.append(reinterpret_cast<const char *>(palette), sizeof palette);
    // Loop for ever.
    gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int step = 0; step < Frames; ++step) {
        // Colour 0 is transparent, so the ring stands on the window's own background.
        gif.append("\x21\xf9\x04\x09", 4);
        word(gif, 10); // 1/10 s
        gif.append("\x00\x00", 2); // transparent colour index 0
        gif.append('\x2c');
        word(gif, 0);
        word(gif, 0);
        word(gif, Size);
        word(gif, Size);
        gif.append('\0');
        gif.append(char(MinCodeSize));
        const QByteArray data = lzw(frame(step));
        // A length byte precedes each block, so 255 is the limit: 600 bytes would go out as 255,
        // 255 and 90. The zero after the loop ends the frame's data.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            gif.append(char(block.size()));
            gif.append(block);
        }
        gif.append('\0');
    }
    gif.append('\x3b');
    // The target is replaced only on commit, so a failed write leaves an earlier file as it was.
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(gif) == gif.size() && out.commit();
}
