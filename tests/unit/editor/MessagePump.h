#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// The framework's own step of its message loop (defined in juce_events, not in its headers).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testpump
{
// Runs the message loop for about `ms` milliseconds: asynchronous clicks, modal callbacks and
// deferred deletions happen inside.
inline void pump (int ms = 60)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Runs the message loop until `done` holds or `timeoutMs` passes; true when it held. The
// deadline is for a real fault only: a busy machine may take seconds to paint or tick.
constexpr int patientMs = 10000;

template <typename Condition>
bool pumpUntil (Condition done, int timeoutMs = patientMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return done();
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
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

// Puts a component on screen with the keyboard focus: an open popup menu closes itself at once
// when no component of the process holds the focus (as when the user switched applications).
inline void showFocused (juce::Component& c)
{
    c.addToDesktop (0);
    c.setVisible (true);
    c.setWantsKeyboardFocus (true);
    c.grabKeyboardFocus();
}

// A key as the user types it: through the window's peer to the focused component.
inline void pressKey (juce::Component& window, const juce::KeyPress& key)
{
    if (auto* peer = window.getPeer())
        peer->handleKeyPress (key);
    else
        static_cast<juce::Component&> (window).keyPressed (key);
}

// Closes every alert that a test left open.
inline void closeAlerts()
{
    while (auto* alert = topAlert())
    {
        alert->exitModalState (0);
        pump (30);
    }
}
} // namespace testpump
