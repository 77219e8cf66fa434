/*
 * Chooses a codec by trial: the bytes are decoded once as UTF-8 just to count errors, then decoded
 * for real with the codec that was chosen.
 */
#include "common/TextDecoding.h"

#include <QTextCodec>

namespace TextDecoding {

QTextCodec *codecFor(const QByteArray &bytes)
{
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    // The resulting text is dropped; what matters is the error counts left in state.
    utf8->toUnicode(bytes.constData(), int(bytes.size()), &state);
    // A sequence cut at the very end leaves bytes pending: not UTF-8 either.
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return utf8;
    return QTextCodec::codecForName("Windows-1252");
}

QByteArray withoutByteOrderMark(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.mid(3);
    return bytes;
}

QString decodeUtf8OrWindows1252(const QByteArray &bytes)
{
    const QByteArray text = withoutByteOrderMark(bytes);
    return codecFor(text)->toUnicode(text);
}

} // namespace TextDecoding
