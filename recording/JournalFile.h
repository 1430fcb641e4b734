#pragma once
// The journal files in the user's state folder: one per recording while it
// runs, removed when the recording is saved or discarded. A journal that is
// still there when Velmora starts was left behind by a run that ended while
// recording (a crash, a power cut, a kill). While a Velmora writes or offers a
// journal it holds a lock on it, so that another Velmora leaves it alone.
#include "recording/JournalFormat.h"

#include <QString>
#include <memory>
#include <span>
#include <vector>

namespace journal {

// Where journals are kept: $XDG_STATE_HOME/velmora, or ~/.local/state/velmora
// when XDG_STATE_HOME is unset or not an absolute path.
QString stateFolder();

// Writes the journal of one recording: created whole with its header, then
// appended to, each time pushed through to the disk. Never rewritten.
class Writer
{
public:
    Writer() = default;
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;
    // Closes the file and keeps it.
    ~Writer();

    // Creates a new journal in `folder` (made if missing). False, with the
    // system's `reason`, when it cannot be created.
    bool create(const QString &folder, const Header &header, QString *reason = nullptr);
    // Appends the samples and waits until they are on the disk. False, with
    // the system's `reason`, when they cannot be; the file is then closed,
    // keeping what it holds.
    bool append(std::span<const RecordSample> samples, QString *reason = nullptr);
    // Closes the file and deletes it, also after a failed append.
    void remove();
    // Closes the file and keeps it.
    void close();

    bool isOpen() const { return m_fd >= 0; }
    // The journal's file, also once closed; empty before create() and after remove().
    const QString &path() const { return m_path; }

private:
    int m_fd = -1;
    QString m_path;
};

// A journal left behind, held while it is offered.
class LeftJournal
{
public:
    LeftJournal(const QString &path, int fd) : m_path(path), m_fd(fd) {}
    LeftJournal(const LeftJournal &) = delete;
    LeftJournal &operator=(const LeftJournal &) = delete;
    // Lets the journal go, keeping it.
    ~LeftJournal();

    const QString &path() const { return m_path; }
    // Reads and decodes the whole journal; see decode().
    std::optional<Contents> read(QString *reason = nullptr) const;
    // Deletes the journal.
    void remove();

private:
    QString m_path;
    int m_fd = -1;
};

// The journals in `folder` that no running Velmora holds, oldest first.
std::vector<std::unique_ptr<LeftJournal>> leftBehind(const QString &folder);

} // namespace journal
