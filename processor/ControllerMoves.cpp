#include "processor/ControllerMoves.h"

#include <algorithm>

ControllerMoves::~ControllerMoves()
{
    stopTimer();
}

void ControllerMoves::bind (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameterTree,
                            ParameterWriteCounter& writes)
{
    tree = &parameterTree;
    writeCounter = &writes;
    targets.clear();

    for (auto* parameter : processor.getParameters())
    {
        Target target;
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            target.param = ranged;
            target.id = ranged->paramID;
            target.raw = parameterTree.getRawParameterValue (target.id);
        }
        targets.push_back (std::move (target));
    }

    moved = std::make_unique<std::atomic<bool>[]> (targets.size());
    for (size_t i = 0; i < targets.size(); ++i)
        moved[i].store (false);

    // A processor made without a message loop (a command-line tool, a benchmark) has no tick;
    // taking the state still announces every move.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (announceIntervalMs);
}

void ControllerMoves::move (int index, float normalised) noexcept
{
    if (! juce::isPositiveAndBelow (index, (int) targets.size()))
        return;

    const auto& target = targets[(size_t) index];
    if (target.param == nullptr || target.raw == nullptr)
        return;

    // Our parameter classes store the value in an atomic and call no listener from setValue.
    // The tree's plain value is what the parameter's own notification would have written.
    target.param->setValue (normalised);
    target.raw->store (target.param->convertFrom0to1 (target.param->getValue()));
    writeCounter->noteWrite();

    moved[(size_t) index].store (true, std::memory_order_release);
    anyMoved.store (true, std::memory_order_release);
}

void ControllerMoves::announce()
{
    if (! anyMoved.exchange (false, std::memory_order_acq_rel))
        return;

    for (size_t i = 0; i < targets.size(); ++i)
    {
        if (! moved[i].exchange (false, std::memory_order_acq_rel))
            continue;

        const auto& target = targets[i];
        target.param->sendValueChangedMessageToListeners (target.param->getValue());

        // The tree's plain value already equals the parameter's, so the tree takes no note of
        // the notification: its value property, which the saved state is made of, is set here.
        const juce::ScopedLock lock (treeLock);
        if (auto child = tree->state.getChildWithProperty ("id", target.id); child.isValid())
            child.setProperty ("value", target.raw->load(), nullptr);
    }
}

void ControllerMoves::addUnannounced (std::vector<size_t>& positions) const
{
    for (size_t i = 0; i < targets.size(); ++i)
    {
        const bool listed = std::find (positions.begin(), positions.end(), i) != positions.end();
        if (! listed && moved[i].load (std::memory_order_acquire))
            positions.push_back (i);
    }
}

std::unique_ptr<juce::XmlElement> ControllerMoves::copyStateXml (juce::AudioProcessorValueTreeState& parameterTree)
{
    const bool announcesHere = juce::MessageManager::getInstanceWithoutCreating() == nullptr
                               || juce::MessageManager::existsAndIsCurrentThread();
    if (announcesHere)
    {
        announce();
        return parameterTree.copyState().createXml();
    }

    // A move the tick announces while the copy is taken is in the list from before the copy or
    // in the copy itself; a move made meanwhile is in the list from after it.
    std::vector<size_t> pending;
    addUnannounced (pending);
    std::unique_ptr<juce::XmlElement> state;
    {
        const juce::ScopedLock lock (treeLock);
        state = parameterTree.copyState().createXml();
    }
    addUnannounced (pending);

    // Written as the tree writes its values, so the text is the one an announced move gives.
    for (const auto i : pending)
        if (auto* child = state->getChildByAttribute ("id", targets[i].id))
            child->setAttribute ("value", juce::var (targets[i].raw->load()).toString());
    return state;
}
