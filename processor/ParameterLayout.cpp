/*
 * Builds the processor's parameter layout from the parameter table, one parameter per row in table
 * order, choosing the guarded parameter class from each row's kind.
 */
#include "processor/GuardedParameter.h"
#include "processor/ParameterTable.h"

namespace
{
constexpr int versionHint = 1;

std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParamSpec& spec)
{
    // Every parameter id carries the same version hint.
    const juce::ParameterID id { spec.id, versionHint };

    switch (spec.kind)
    {
        case ParamKind::toggle:
            // A toggle defaults to on when its default is above 0.5. Choice and integer defaults
            // and limits are truncated toward zero.
            return std::make_unique<GuardedBool> (id, spec.name, spec.defaultValue > 0.5f);

        case ParamKind::choice:
            return std::make_unique<GuardedChoice> (id, spec.name, spec.items, (int) spec.defaultValue);

        case ParamKind::integer:
            return std::make_unique<GuardedInt> (id, spec.name, (int) spec.min, (int) spec.max, (int) spec.defaultValue);

        case ParamKind::unit:
        case ParamKind::level:
        case ParamKind::time:
        case ParamKind::custom:
            // The remaining kinds all become float parameters with the row's range and label.
            // Decay rows also get decayText for display.
            break;
    }

    auto attributes = juce::AudioParameterFloatAttributes().withLabel (spec.label);
    if (spec.usesDecayText)
        attributes = attributes.withStringFromValueFunction (decayText);

    return std::make_unique<GuardedFloat> (id, spec.name, spec.range(), spec.defaultValue, attributes);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : parameterTable())
        layout.add (makeParameter (spec));
    return layout;
}
