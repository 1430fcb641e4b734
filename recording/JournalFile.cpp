#include "recording/JournalFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace journal {

namespace {

const QString JournalPrefix = QStringLiteral("recording-");
const QString JournalSuffix = QStringLiteral(".journal");
// A journal being made: it gets its name once its header is on the disk.
const QString MakingSuffix = QStringLiteral(".making");

// Far more than a full record's journal (75,001 lines of at most a few dozen
// characters); a larger file is no journal of ours.
constexpr qint64 LargestJournal = 16 * 1024 * 1024;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool fail(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

// Makes `path` and the folders above it, private to the user as state
// folders should be.
bool makeFolder(const QString &path, QString *reason)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        return fail(reason, QStringLiteral("%1 is not a folder.").arg(path));
    }
    const QString parent = QFileInfo(path).path();
    if (parent != path && !makeFolder(parent, reason))
        return false;
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(reason, QStringLiteral("%1: %2").arg(path, systemReason(errno)));
    return true;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// Puts a new name in `folder` on the disk too, not only the file's data.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A removal that a power cut undid would offer a saved recording again.
void removeFile(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        syncFolder(QFileInfo(path).path());
}

// Opens `path` and locks it, unless a running Velmora holds it or it was
// replaced or removed meanwhile; -1 then.
int claim(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat held;
    struct stat named;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || ::stat(native.constData(), &named) != 0
        || held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QString stateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/velmora"));
}

Writer::~Writer()
{
    close();
}

bool Writer::create(const QString &folder, const Header &header, QString *reason)
{
    close();
    m_path.clear();
    if (!makeFolder(folder, reason))
        return false;
    const QString name = JournalPrefix + header.started.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))
        + QStringLiteral("-%1").arg(::getpid());
    const QString making = QDir(folder).filePath(u'.' + name + MakingSuffix);
    const QString path = QDir(folder).filePath(name + JournalSuffix);
    const QByteArray nativeMaking = QFile::encodeName(making);
    const int fd = ::open(nativeMaking.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(reason, QStringLiteral("%1: %2").arg(making, systemReason(errno)));
    // The lock goes with the file through the rename below.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !writeAll(fd, encodeHeader(header)) || ::fdatasync(fd) != 0
        || ::rename(nativeMaking.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(nativeMaking.constData());
        ::close(fd);
        return fail(reason, QStringLiteral("%1: %2").arg(path, systemReason(error)));
    }
    syncFolder(folder);
    m_fd = fd;
    m_path = path;
    return true;
}

bool Writer::append(std::span<const RecordSample> samples, QString *reason)
{
    if (m_fd < 0)
        return fail(reason, QStringLiteral("The journal is closed."));
    if (samples.empty())
        return true;
    // A write cut short leaves at most one torn line at the end, which the
    // reader leaves out; nothing is appended after it.
    if (!writeAll(m_fd, encodeSamples(samples)) || ::fdatasync(m_fd) != 0) {
        const int error = errno;
        close();
        return fail(reason, QStringLiteral("%1: %2").arg(m_path, systemReason(error)));
    }
    return true;
}

void Writer::remove()
{
    if (!m_path.isEmpty())
        removeFile(m_path);
    close();
    m_path.clear();
}

void Writer::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

LeftJournal::~LeftJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<Contents> LeftJournal::read(QString *reason) const
{
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
        if (reason)
            *reason = QStringLiteral("It has been removed.");
        return std::nullopt;
    }
    if (st.st_size > LargestJournal) {
        if (reason)
            *reason = QStringLiteral("It is larger (%1 bytes) than any recording journal.").arg(qint64(st.st_size));
        return std::nullopt;
    }
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(m_fd, bytes.data() + got, size_t(bytes.size() - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (reason)
                *reason = systemReason(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return decode(bytes, reason);
}

void LeftJournal::remove()
{
    if (m_fd < 0)
        return;
    removeFile(m_path);
    ::close(m_fd);
    m_fd = -1;
}

std::vector<std::unique_ptr<LeftJournal>> leftBehind(const QString &folder)
{
    const QDir dir(folder);
    // A journal whose header never reached the disk holds no sample.
    for (const QString &name :
         dir.entryList({u'.' + JournalPrefix + u'*' + MakingSuffix}, QDir::Files | QDir::Hidden)) {
        const QString path = dir.filePath(name);
        if (const int fd = claim(path); fd >= 0) {
            ::unlink(QFile::encodeName(path).constData());
            ::close(fd);
        }
    }
    std::vector<std::unique_ptr<LeftJournal>> left;
    // Names carry the starting time: sorted by name, the oldest comes first.
    for (const QString &name : dir.entryList({JournalPrefix + u'*' + JournalSuffix}, QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        if (const int fd = claim(path); fd >= 0)
            left.push_back(std::make_unique<LeftJournal>(path, fd));
    }
    return left;
}

} // namespace journal
