#pragma once
// The one way tests reach the serial link's inside: SerialLink names this
// fixture its friend. The inside comes as references, under the names the
// link's state had when it was open, to read and to set.
#include "link/SerialLink.h"

struct SerialLinkFixture
{
    struct Inside
    {
        SerialPortControl &cm;
        ReceiveBuffer &RxBuffer;
        QString &TxCommand;
        bool &ReplyOk;
        bool &ReplyFail;
        bool &WaitElapsed;
        bool &DeviceFound;
        Timer *tmrWait;
        Timer *tmrTx;
        Timer *tmrRx;
    };

    static Inside inside(SerialLink &l)
    {
        return {l.cm,      l.m_rxBuffer, l.m_txCommand, l.m_replyOk, l.m_replyFail, l.m_waitElapsed, l.m_deviceFound,
                l.tmrWait, l.tmrTx,      l.tmrRx};
    }
};
