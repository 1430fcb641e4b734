/*
 * Sends messages of the link category to a file once writeTo has succeeded, and passes every other
 * message, and link messages while no file is open, to the handler that was in place before.
 * writeTo opens the file, swaps it in under the mutex, installs the handler once and turns on
 * debug and info for the category. handleMessage takes the same mutex, so a write never meets a
 * file that is half replaced. timeStamp and quoted build the parts of each trace line.
 */
#include "platform/LinkTrace.h"

#include <QFile>
#include <QTime>
#include <cstring>
#include <memory>
#include <mutex>

// Off by default: debug and info messages only when a rule turns them on.
Q_LOGGING_CATEGORY(lcLink, "velmora.link", QtWarningMsg)

namespace linktrace {

namespace {

// Owned here; only replaced or deleted while fileMutex is held.
QFile *traceFile = nullptr;
QtMessageHandler previousHandler = nullptr;
// Stops a second writeTo from installing handleMessage again, which would make previousHandler
// point at handleMessage itself.
bool handlerInstalled = false;
std::mutex fileMutex;

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Names are compared by their text, not by pointer.
    if (context.category && std::strcmp(context.category, lcLink().categoryName()) == 0) {
        const std::lock_guard<std::mutex> lock(fileMutex);
        if (traceFile) {
            // The message carries no line end, so one is added; the flush comes before return so
            // each line is on disk before the next.
            traceFile->write(message.toUtf8() + '\n');
            traceFile->flush();
            return;
        }
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

QString timeStamp()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}

QString quoted(QByteArrayView bytes)
{
    QString text;
    // Only a lower bound: each escape adds two or more characters.
    text.reserve(bytes.size() + 2);
    text += QLatin1Char('"');
    for (const char c : bytes) {
        const uchar u = uchar(c);
        if (c == '\r')
            text += QLatin1String("\\r");
        else if (c == '\n')
            text += QLatin1String("\\n");
        else if (c == '"' || c == '\\')
            text += QLatin1String("\\") + QLatin1Char(c);
        else if (u >= 0x20 && u < 0x7f)
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    text += QLatin1Char('"');
    return text;
}

bool writeTo(const QString &path, QString *error)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        if (error)
            *error = file->errorString();
        return false;
    }
    {
        const std::lock_guard<std::mutex> lock(fileMutex);
        // Deleting the old file also closes it, so a second writeTo ends the first trace.
        delete traceFile;
        traceFile = file.release();
    }
    if (!handlerInstalled) {
        previousHandler = qInstallMessageHandler(handleMessage);
        handlerInstalled = true;
    }
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.link.debug=true\nvelmora.link.info=true"));
    return true;
}

} // namespace linktrace
