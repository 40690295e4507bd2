/*
 * The first signal begins the stop unless shutdown already began it; any signal after one that
 * began it ends at once.
 */
#include "signals/stopstate.h"

StopState& StopState::process()
{
    static StopState state;
    return state;
}

StopState::SignalTakes StopState::signalCame()
{
    if (m_signalBegan)
        return SignalTakes::EndsAtOnce;
    if (m_begunOtherwise)
        return SignalTakes::LetsStopGoOn;
    m_signalBegan = true;
    return SignalTakes::BeginsStop;
}

void StopState::begunOtherwise() { m_begunOtherwise = true; }
