#include "editor/Reveal.h"

namespace ui
{
namespace
{
RevealHandler& handlerInUse()
{
    static RevealHandler handler;
    return handler;
}
} // namespace

void revealToUser (const juce::File& file)
{
    if (const auto& handler = handlerInUse())
        handler (file);
    else
        file.revealToUser();
}

RevealHandler setRevealHandler (RevealHandler handler)
{
    return std::exchange (handlerInUse(), std::move (handler));
}
} // namespace ui
