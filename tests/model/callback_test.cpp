#include "model/Callback.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace pavilo;

namespace {

int twice(int v)
{
    return 2 * v;
}

struct TCounter {
    int Calls = 0;
    void Add() { ++Calls; }
};

} // namespace

TEST(Callback, CallsWhatItHoldsInsideOrOnTheHeap)
{
    TCounter counter;
    TCallback<void()> inside = [c = &counter] { c->Add(); }; // one pointer: kept inside
    const std::string text(100, 'x');
    std::string seen;
    TCallback<void()> onHeap = [text, &seen] { seen = text; }; // kept on the heap
    TCallback<int(int)> function = twice;
    inside();
    onHeap();
    EXPECT_EQ(counter.Calls, 1);
    EXPECT_EQ(seen, text);
    EXPECT_EQ(function(21), 42);

    // Copies call on their own; a moved-from slot is empty.
    TCallback<void()> insideCopy = inside;
    TCallback<void()> heapCopy = onHeap;
    onHeap = nullptr;
    seen.clear();
    heapCopy();
    insideCopy();
    EXPECT_EQ(seen, text);
    EXPECT_EQ(counter.Calls, 2);
    TCallback<void()> moved = std::move(heapCopy);
    EXPECT_FALSE(heapCopy);
    EXPECT_TRUE(moved);

    // Arguments by reference reach the callable as such.
    TCallback<void(std::string&)> append = [](std::string& s) { s += "!"; };
    std::string s = "hi";
    append(s);
    EXPECT_EQ(s, "hi!");
}

TEST(Callback, EmptySlotsAndTheirCall)
{
    int (*none)(int) = nullptr;
    const TCallback<int(int)> empties[] = {
        TCallback<int(int)>(), TCallback<int(int)>(nullptr), TCallback<int(int)>(std::function<int(int)>()),
        TCallback<int(int)>(none)};
    for (const auto& e : empties) {
        EXPECT_FALSE(e);
        EXPECT_THROW(e(1), std::bad_function_call);
    }
    EXPECT_EQ(TCallback<int(int)>(std::function<int(int)>(twice))(4), 8);
}

TEST(Callback, ReleasesWhatItHoldsOnce)
{
    auto held = std::make_shared<int>(7);
    {
        TCallback<int()> a = [held] { return *held; };
        EXPECT_EQ(held.use_count(), 2);
        TCallback<int()> b = a;
        EXPECT_EQ(held.use_count(), 3);
        b = a;
        EXPECT_EQ(held.use_count(), 3);
        a = [] { return 0; };
        EXPECT_EQ(held.use_count(), 2);
        EXPECT_EQ(b(), 7);
        b = std::move(a);
        EXPECT_EQ(held.use_count(), 1);
        EXPECT_EQ(b(), 0);
    }
    EXPECT_EQ(held.use_count(), 1);
}
