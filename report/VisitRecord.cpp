/*
 * Gives the report's wording for each answer the controller can give to a command.
 */
#include "report/VisitRecord.h"

namespace visit {

QString answerText(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QStringLiteral("OK");
    case Answer::Fail:
        return QStringLiteral("FAIL");
    case Answer::OkAndFail:
        return QStringLiteral("OK and FAIL");
    case Answer::None:
        break;
    }
    // Reached by None and by any value outside the named cases.
    return QStringLiteral("no answer");
}

} // namespace visit
