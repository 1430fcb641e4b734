// What the search remembers between rounds: the controller's device is asked
// every round, known by its path or its stable name; a device met once is
// left alone while it stays plugged in, and asked again once it comes back.
#include "link/SearchMemory.h"

#include <QtTest>

class tst_SearchMemory : public QObject
{
    Q_OBJECT
private slots:
    void asksOnlyWhereAnAnswerCanComeFrom()
    {
        const SerialDevice modem{QStringLiteral("/dev/ttyS0"), QString()};
        const SerialDevice controller{QStringLiteral("/dev/ttyACM0"), QStringLiteral("usb-Dormak_HART_A1-if00")};
        SearchMemory memory;
        QVERIFY(memory.worthAsking(modem)); // never met
        memory.noteMet(modem);
        memory.noteMet(controller);
        QVERIFY(!memory.worthAsking(modem));
        QVERIFY(!memory.worthAsking(controller));

        // The controller is lost: its device is asked every round, also
        // when Linux numbers it anew, by its stable name.
        memory.setController(controller);
        QVERIFY(memory.worthAsking(controller));
        const SerialDevice renumbered{QStringLiteral("/dev/ttyACM1"), controller.stableName};
        memory.noteMet(renumbered);
        QVERIFY(memory.worthAsking(renumbered));
        QVERIFY(!memory.worthAsking(modem));
        // Another device without a stable name is not taken for it.
        QVERIFY(!memory.isController({QStringLiteral("/dev/ttyACM2"), QString()}));
    }

    void aDeviceUnpluggedAndPluggedInAgainIsAskedAgain()
    {
        const SerialDevice modem{QStringLiteral("/dev/ttyUSB0"), QString()};
        SearchMemory memory;
        memory.noteMet(modem);
        memory.keepOnly({modem.path});
        QVERIFY(!memory.worthAsking(modem));
        memory.keepOnly({});
        QVERIFY(memory.worthAsking(modem));
    }
};

QTEST_APPLESS_MAIN(tst_SearchMemory)
#include "tst_search_memory.moc"
