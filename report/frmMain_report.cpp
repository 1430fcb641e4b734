// The main window's "Service Report..." button: the dialog that previews and
// saves the report of this run's visits, with or without a controller.
#include "app/frmMain.h"

#include "app/modMain.h"
#include "platform/Dialogs.h"
#include "report/frmServiceReport.h"

void frmMain::cmdServiceReport_Click()
{
    // A modal dialog opened inside a command's wait would hold the wait open
    // until it closed.
    if (isWaiting())
        return;
    frmServiceReport dialog(data.Visits, cdia, this);
    QWidget *previousOwner = cdia.owner();
    cdia.setOwner(&dialog); // its messages belong above it
    dialog.exec();
    cdia.setOwner(previousOwner);
}
