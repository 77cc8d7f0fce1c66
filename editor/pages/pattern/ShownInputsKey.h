#pragma once

#include <bit>
#include <cstdint>

// A running 64-bit key over the numbers a view draws from: equal keys mean (all but certainly)
// the same picture, so a view can skip a repaint whose picture would not change. Not stored,
// only compared within one run.
class ShownInputsKey
{
public:
    void add (std::uint64_t v) noexcept { key = (key ^ v) * std::uint64_t { 1099511628211u }; }
    void add (double v) noexcept { add (std::bit_cast<std::uint64_t> (v)); }
    void add (float v) noexcept { add (static_cast<std::uint64_t> (std::bit_cast<std::uint32_t> (v))); }
    void add (int v) noexcept { add (static_cast<std::uint64_t> (static_cast<std::uint32_t> (v))); }
    void add (bool v) noexcept { add (static_cast<std::uint64_t> (v ? 1 : 2)); }

    std::uint64_t value() const noexcept { return key; }

private:
    std::uint64_t key = std::uint64_t { 14695981039346656037u };
};
