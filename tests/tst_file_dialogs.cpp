// The file dialogs: where they open (the folder last used in this run), what
// the save dialog proposes, the chosen name returned as chosen, and Qt's own
// file-dialog settings neither kept nor read between runs.
#include "ScriptedDialogs.h"
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Where Qt would keep its user settings for this run.
QTemporaryDir *configHome = nullptr;

} // namespace

class tst_FileDialogs : public QObject
{
    Q_OBJECT
public:
    // Before Qt reads where the user's settings live.
    static void initMain()
    {
        configHome = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome->path()));
    }

private slots:
    void cleanupTestCase() { delete configHome; }

    void theLastFolderOfThisRun()
    {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        const QString here = QDir::currentPath();
        QCOMPARE(dialogs.folder(), here);

        QVERIFY(!dialogs.saveFileName(QStringLiteral("S123_2026-12-13_1015.rec"))); // cancelled
        QCOMPARE(dialogs.saveProposals, QStringList{QDir(here).filePath(QStringLiteral("S123_2026-12-13_1015.rec"))});
        QCOMPARE(dialogs.folder(), here); // a cancel uses no folder

        const QString chosen = dir.filePath(QStringLiteral("mine.txt"));
        dialogs.saveAnswers.enqueue(chosen);
        QCOMPARE(dialogs.saveFileName(QStringLiteral("S123.par")), std::optional<QString>(chosen));
        QCOMPARE(dialogs.folder(), dir.path());
        QVERIFY(!dialogs.openFileName());
        QCOMPARE(dialogs.openFolders, QStringList{dir.path()});
        QVERIFY(!dialogs.saveFileName());
        QCOMPARE(dialogs.saveProposals.last(), dir.path()); // no name proposed: the folder alone

        // A name typed without a folder is returned as typed and is in the
        // current folder.
        dialogs.openAnswers.enqueue(QStringLiteral("sub/run"));
        QCOMPARE(dialogs.openFileName(), std::optional<QString>(QStringLiteral("sub/run")));
        QCOMPARE(dialogs.folder(), QDir(here).filePath(QStringLiteral("sub")));
    }

    // Each run starts afresh: the dialogs write no settings file of Qt's and
    // read none.
    void qtKeepsNoFileDialogSettings()
    {
        QtDialogs dialogs;
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        QVERIFY2(!settings.fileName().startsWith(configHome->path()), qPrintable(settings.fileName()));
        settings.setValue(QStringLiteral("FileDialog/lastVisited"), QStringLiteral("file:///somewhere"));
        settings.sync();
        QCOMPARE(settings.status(), QSettings::AccessError);

        // Qt's own dialog, shown and dismissed.
        QTemporaryDir dir;
        QTimer::singleShot(300, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        QVERIFY(!dialogs.saveFileName(QStringLiteral("S123_2026-12-13_1015.rec")));
        QVERIFY(QDir(configHome->path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
};

QTEST_MAIN(tst_FileDialogs)
#include "tst_file_dialogs.moc"
