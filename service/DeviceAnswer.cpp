/*
 * Shows the controller's answer to the operator as message boxes built from one AnswerTexts entry,
 * with the information icon for success and the exclamation icon for failure.
 */
#include "service/DeviceAnswer.h"

#include "platform/Dialogs.h"

namespace service {

void AnswerTexts::showSuccess(Dialogs &dialogs) const
{
    dialogs.messageBox(QString::fromLatin1(success), QString::fromLatin1(title), MessageIcon::Information);
}

void AnswerTexts::showFailure(Dialogs &dialogs) const
{
    dialogs.messageBox(QString::fromLatin1(failure), QString::fromLatin1(title), MessageIcon::Exclamation);
}

void reportAnswer(Dialogs &dialogs, reply::Answer answer, const AnswerTexts &texts)
{
    if (reply::saidOk(answer))
        texts.showSuccess(dialogs);
    // A separate if, not an else.
    if (reply::saidFail(answer))
        texts.showFailure(dialogs);
}

} // namespace service
