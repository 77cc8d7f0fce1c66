#pragma once

#include "tools/hostkit/Deadline.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace juce
{
// The framework's own step of its message loop (defined in juce_events, not in its headers).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testpump
{
// Runs the message loop until `done` holds or `timeoutMs` passes; true when it held. The
// deadline is for a real fault only: a busy machine may take seconds to paint or tick.
using hostkit::patientMs;

template <typename Condition>
bool pumpUntil (Condition done, int timeoutMs = patientMs)
{
    return hostkit::pollUntil (done,
                               []
                               {
                                   if (! juce::dispatchNextMessageOnSystemQueue (true))
                                       juce::Thread::sleep (1);
                               },
                               timeoutMs);
}

// The topmost modal alert window, or null.
inline juce::AlertWindow* topAlert()
{
    auto* manager = juce::ModalComponentManager::getInstance();
    for (int i = 0; i < manager->getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (manager->getModalComponent (i)))
            return alert;
    return nullptr;
}

inline juce::Button* buttonNamed (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}

// Puts a component on screen and waits until it holds the keyboard focus: an open popup menu
// closes itself at once when no component of the process holds the focus (as when the user
// switched applications). The window can take the focus only once the X server has mapped it,
// so it asks again until it has it. False when the focus never came.
inline bool showFocused (juce::Component& c)
{
    c.addToDesktop (0);
    c.setVisible (true);
    c.setWantsKeyboardFocus (true);
    return pumpUntil ([&c]
                      {
                          if (! c.hasKeyboardFocus (true))
                              c.grabKeyboardFocus();
                          return c.hasKeyboardFocus (true);
                      });
}

// A key as the user types it: through the window's peer to the focused component.
inline void pressKey (juce::Component& window, const juce::KeyPress& key)
{
    if (auto* peer = window.getPeer())
        peer->handleKeyPress (key);
    else
        static_cast<juce::Component&> (window).keyPressed (key);
}

// Does `act` (a key, a click, closing the window's owner) and waits until `window` has been
// deleted. A modal window that deletes itself once dismissed (an alert, a popup menu) goes only
// after the framework has run its callbacks, so whatever they do has happened when this
// returns true.
template <typename Action>
bool deletedAfter (juce::Component* window, Action act)
{
    const juce::Component::SafePointer<juce::Component> watched (window);
    act();
    return pumpUntil ([&watched] { return watched == nullptr; });
}

// The alert that is open, or the first to open before the deadline; null when none does.
inline juce::AlertWindow* openedAlert()
{
    pumpUntil ([] { return topAlert() != nullptr; });
    return topAlert();
}

// Answers an alert as the user does, with a key through its window or with one of its buttons,
// and waits until its callback has run. False when it never closed (or has no such button).
inline bool answerWithKey (juce::AlertWindow& alert, const juce::KeyPress& key)
{
    return deletedAfter (&alert, [&alert, &key] { pressKey (alert, key); });
}

inline bool answerWithButton (juce::AlertWindow& alert, const juce::String& text)
{
    auto* button = buttonNamed (alert, text);
    return button != nullptr && deletedAfter (&alert, [button] { button->triggerClick(); });
}

// Closes every alert that a test left open, as if cancelled, each once its callback has run.
inline void closeAlerts()
{
    while (auto* alert = topAlert())
        deletedAfter (alert, [alert] { alert->exitModalState (0); });
}

// Runs the message loop until every message posted before the call has been delivered (the
// queue delivers in order). For checks that a queued message (an asynchronous click or update)
// did not do something.
inline bool untilQueueDrained()
{
    const auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return pumpUntil ([&delivered] { return *delivered; });
}

// Runs the message loop until every timer now running with a period of up to `periodMs` has
// ticked once more: the framework calls timers in the order they fall due, and a timer started
// now with a longer period falls due after all of them. For checks that a timer did not do
// something (a popup menu closing itself, a poll that has stopped).
inline bool untilTimersTicked (int periodMs)
{
    struct Marker final : juce::Timer
    {
        bool ticked = false;
        void timerCallback() override
        {
            ticked = true;
            stopTimer();
        }
    } marker;
    marker.startTimer (periodMs + 1);
    return pumpUntil ([&marker] { return marker.ticked; });
}

// An open popup menu looks at the mouse and the focus every 50 ms (the framework's period) and
// closes itself once the process has lost the focus. Runs until every open menu has looked
// once more, for checks that a menu stays open.
inline bool untilMenusLookedAgain()
{
    constexpr int menuTimerMs = 50;
    return untilTimersTicked (menuTimerMs);
}
} // namespace testpump
