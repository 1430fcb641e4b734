// Replays every kept input of the fuzz targets - the seed corpus and the
// inputs that once found a fault - through the same entry functions, so that
// what was fixed stays fixed in the ordinary build too.
#include "FuzzTargets.h"

#include <QDirIterator>
#include <QtTest>

namespace {

using Entry = int (*)(const uint8_t *, size_t);

// Ties each target's folder name to its entry function; replays() looks the entry up by this name,
// so each name must match its folder under both corpus and regressions.
const std::pair<const char *, Entry> Targets[] = {
    {"port", fuzz::port},
    {"record_file", fuzz::recordFile},
    {"parameter_file", fuzz::parameterFile},
    {"parameter_block", fuzz::parameterBlock},
    {"journal", fuzz::journal},
};

} // namespace

class tst_FuzzRegressions : public QObject
{
    Q_OBJECT
private slots:
    // Set once before any row runs, so a failed property arrives in replays() as
    // fuzz::PropertyFailed and becomes a QFAIL with its message.
    void initTestCase() { fuzz::throwOnFailure = true; }

    void replays_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        for (const auto &[target, entry] : Targets) {
            // One row per file in inputs/corpus/<target> and inputs/regressions/<target>, named
            // kind/target/file so a failing input is easy to find.
            for (const char *kind : {"corpus", "regressions"}) {
                const QString dir =
                    QStringLiteral(VELMORA_FUZZ_INPUTS "/%1/%2").arg(QLatin1String(kind), QLatin1String(target));
                QStringList files = QDir(dir).entryList(QDir::Files);
                // Only the corpus folder must hold files; a target may have no regressions yet.
                QVERIFY2(kind != QLatin1String("corpus") || !files.isEmpty(), qPrintable(dir + " holds no seeds"));
                for (const QString &file : files)
                    QTest::addRow("%s/%s/%s", kind, target, qPrintable(file))
                        << QString::fromLatin1(target) << dir + '/' + file;
            }
        }
    }
    void replays()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        // The lookup is not checked against the end, because every row's target name was taken
        // from Targets itself.
        const Entry entry = std::find_if(std::begin(Targets), std::end(Targets), [&](const auto &t) {
                                return target == QLatin1String(t.first);
                            })->second;
        try {
            // The entry function must return 0 as well as hold every property.
            QCOMPARE(entry(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size())), 0);
        } catch (const fuzz::PropertyFailed &failure) {
            QFAIL(failure.what());
        }
    }
};

QTEST_APPLESS_MAIN(tst_FuzzRegressions)
#include "tst_fuzz_regressions.moc"
