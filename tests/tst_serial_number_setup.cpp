// Serial-number setup: the service access code, the "Setup" frame and the
// "*SN" write.
#include "MainWindowFixture.h"
#include "TestHelpers.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// One title shared by all three messages the setup frame can show.
const QString Title = QStringLiteral("Edit SN");
// Messages are compared whole: text, title and icon.
const ShownMessage Invalid{QStringLiteral("Invalid Serial Number"), Title, MessageIcon::Exclamation};
const ShownMessage Modified{QStringLiteral("Serial Number Modified"), Title, MessageIcon::Information};
const ShownMessage Failed{QStringLiteral("Modification Failed"), Title, MessageIcon::Exclamation};

// Open means the frame shows while the connection frame and the control panel are both locked.
bool setupOpen(const MainControls &ui)
{
    return ui.setup.FrameSetup->isVisible() && !ui.connection.FrameConnect->isEnabled()
        && !ui.panel.FrameControlPanel->isEnabled();
}
// Written out in full rather than as !setupOpen, so a half-open state fails both checks.
bool setupClosed(const MainControls &ui)
{
    return !ui.setup.FrameSetup->isVisible() && ui.connection.FrameConnect->isEnabled()
        && ui.panel.FrameControlPanel->isEnabled();
}

// The code must be queued before the click, because the scripted dialog takes its answer from the
// queue when the button asks.
void openSetup(MainWindowFixture &f)
{
    f.dialogs.inputAnswers.enqueue(QStringLiteral("8261"));
    click(f.ui().panel.cmdSetup);
}

} // namespace

class tst_SerialNumberSetup : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives what is typed at the prompt, with an empty optional standing for Cancel, and
    // whether the frame opens.
    void codeOpensTheFrame_data()
    {
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the code") << std::optional<QString>(QStringLiteral("8261")) << true;
        QTest::newRow("leading blank") << std::optional<QString>(QStringLiteral(" 8261")) << false;
        QTest::newRow("trailing blank") << std::optional<QString>(QStringLiteral("8261 ")) << false;
        // "0" is the prompt's default text, as checked below, so accepting the default does not
        // open the frame.
        QTest::newRow("the default") << std::optional<QString>(QStringLiteral("0")) << false;
        QTest::newRow("wrong code") << std::optional<QString>(QStringLiteral("8262")) << false;
        QTest::newRow("Cancel") << std::optional<QString>() << false;
    }
    void codeOpensTheFrame()
    {
        QFETCH(std::optional<QString>, typed);
        QFETCH(bool, opens);
        MainWindowFixture f;
        f.startWithDevice();
        f.dialogs.inputAnswers.enqueue(typed);
        click(f.ui().panel.cmdSetup);
        // One click asks exactly once.
        QCOMPARE(f.dialogs.inputsAsked.size(), 1);
        QCOMPARE(f.dialogs.inputsAsked[0].prompt, QStringLiteral("Enter Password"));
        QCOMPARE(f.dialogs.inputsAsked[0].title, QStringLiteral("Setup"));
        QCOMPARE(f.dialogs.inputsAsked[0].defaultText, QStringLiteral("0"));
        QCOMPARE(setupOpen(f.ui()), opens);
        QCOMPARE(setupClosed(f.ui()), !opens);
        // A wrong code is met with silence.
        QVERIFY(f.dialogs.messages.isEmpty());
        // Opening or refusing the frame writes nothing to the port.
        QCOMPARE(f.port.written(), QByteArray());
    }

    // Each row gives the typed serial, the controller's reply, the exact bytes written and the
    // messages shown; empty written bytes mean nothing was sent.
    void writeSendsFourCharacters_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QList<ShownMessage>>("messages");
        // clang-format off
        QTest::newRow("design text, OK") << "H001" << QByteArray("OK\r") << QByteArray("*SNH001\r")
                                         << QList<ShownMessage>{Modified};
        QTest::newRow("FAIL") << "K777" << QByteArray("FAIL\r") << QByteArray("*SNK777\r")
                              << QList<ShownMessage>{Failed};
        // With no reply, neither success nor failure is shown.
        QTest::newRow("no answer") << "H002" << QByteArray() << QByteArray("*SNH002\r") << QList<ShownMessage>{};
        // Blanks are printable, so four of them make a valid serial.
        QTest::newRow("four blanks") << "    " << QByteArray("OK\r") << QByteArray("*SN    \r")
                                     << QList<ShownMessage>{Modified};
        // Wrong lengths are refused before anything is sent, with the Invalid message.
        QTest::newRow("three characters") << "H01" << QByteArray("OK\r") << QByteArray() << QList<ShownMessage>{Invalid};
        QTest::newRow("five characters") << "H0001" << QByteArray("OK\r") << QByteArray() << QList<ShownMessage>{Invalid};
        QTest::newRow("empty") << "" << QByteArray("OK\r") << QByteArray() << QList<ShownMessage>{Invalid};
        // Only printable ASCII travels; anything else would reach the
        // controller other than typed.
        QTest::newRow("non-ASCII") << QStringLiteral("H\u00D601") << QByteArray("OK\r") << QByteArray()
                                   << QList<ShownMessage>{Invalid};
        // clang-format on
    }
    void writeSendsFourCharacters()
    {
        QFETCH(QString, serial);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, written);
        MainWindowFixture f;
        f.startWithDevice();
        // Answers only the exact command; in rows that send nothing it is never used.
        f.port.answer("*SN" + serial.toLatin1(), reply);
        openSetup(f);
        f.ui().setup.txtSetup->setText(serial);
        click(f.ui().setup.cmdSetupSend);
        // Gives a reply that arrives late the chance to add a message, which would then fail the
        // comparison.
        QTest::qWait(50); // a late answer would show here
        QCOMPARE(f.port.written(), written);
        QTEST(f.dialogs.messages, "messages");
        // The frame stays open for another try, and the details are not refreshed.
        QVERIFY(setupOpen(f.ui()));
        // The label still shows the serial read at start-up; a successful write does not reread
        // it.
        QCOMPARE(f.ui().details.lblSerial->text(), QStringLiteral("Serial No. S123"));
    }

    // One opening allows several writes, and each one shows its own message, in order.
    void severalWritesInOneOpening()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("*SNA001", "OK\r");
        f.port.answer("*SNA002", "FAIL\r");
        openSetup(f);
        f.ui().setup.txtSetup->setText(QStringLiteral("A001"));
        click(f.ui().setup.cmdSetupSend);
        f.ui().setup.txtSetup->setText(QStringLiteral("A002"));
        click(f.ui().setup.cmdSetupSend);
        // commands() lists what was sent without the closing carriage return.
        QCOMPARE(f.port.commands(), (QList<QByteArray>{"*SNA001", "*SNA002"}));
        QCOMPARE(f.dialogs.messages, (QList<ShownMessage>{Modified, Failed}));
    }

    // The text field is not set here; the command seen shows that it already holds H001 when the
    // frame opens.
    void aSecondWriteDuringTheWaitDoesNothing()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("*SNH001", "OK\r");
        openSetup(f);
        // The second click comes at 60 ms, while the first write is still waiting.
        QTimer::singleShot(60, [&] { click(f.ui().setup.cmdSetupSend); });
        click(f.ui().setup.cmdSetupSend);
        // Long enough for a second command, had one been sent, to be answered and show.
        QTest::qWait(300);
        QCOMPARE(f.port.commands(), QList<QByteArray>{"*SNH001"});
        QCOMPARE(f.dialogs.messages, QList<ShownMessage>{Modified});
    }

    void closeUnlocksAndKeepsTheText()
    {
        MainWindowFixture f;
        f.startWithDevice();
        openSetup(f);
        f.ui().setup.txtSetup->clear();
        // Typed as a user would, after the field is cleared.
        QTest::keyClicks(f.ui().setup.txtSetup, QStringLiteral("Z9Z9"));
        click(f.ui().setup.cmdCancelSetup);
        QVERIFY(setupClosed(f.ui()));
        // Closing also enables the Run button again.
        QVERIFY(f.ui().connection.cmdRun->isEnabled());
        openSetup(f);
        QVERIFY(setupOpen(f.ui()));
        QCOMPARE(f.ui().setup.txtSetup->text(), QStringLiteral("Z9Z9"));
        // Opening, typing, cancelling and reopening write nothing.
        QCOMPARE(f.port.written(), QByteArray());
    }
};

QTEST_MAIN(tst_SerialNumberSetup)
#include "tst_serial_number_setup.moc"
