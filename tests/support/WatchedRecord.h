#pragma once

#include <functional>
#include <memory>
#include <utility>

// A shared record that reports its release: the returned pointer shares ownership with a
// holder whose destructor calls `onRelease` just before the record goes. Lets a test see on
// which thread, and while which locks were held, the last reference was dropped.
template <typename Record>
std::shared_ptr<const Record> makeWatchedRecord (Record record, std::function<void()> onRelease)
{
    struct Holder
    {
        Record record;
        std::function<void()> onRelease;
        ~Holder()
        {
            if (onRelease)
                onRelease();
        }
    };

    auto holder = std::make_shared<const Holder> (std::move (record), std::move (onRelease));
    return { holder, &holder->record };
}
