#pragma once
// What the controller said to a command it was given a wait for: the wait
// runs its full time, so both an "OK" and a "FAIL" may have come.

namespace reply {

enum class Answer { None, Ok, Fail, OkAndFail };

constexpr Answer answerOf(bool ok, bool fail)
{
    if (ok && fail)
        return Answer::OkAndFail;
    if (ok)
        return Answer::Ok;
    return fail ? Answer::Fail : Answer::None;
}

// An "OK" came (perhaps beside a "FAIL").
constexpr bool saidOk(Answer answer)
{
    return answer == Answer::Ok || answer == Answer::OkAndFail;
}

// A "FAIL" came (perhaps beside an "OK").
constexpr bool saidFail(Answer answer)
{
    return answer == Answer::Fail || answer == Answer::OkAndFail;
}

} // namespace reply
