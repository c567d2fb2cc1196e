/*
 * Checks kArray against a reference model. RunRandomOperations applies the same seeded random
 * operations to a kArray and an ArrayModel, and after each step it requires equal size, capacity
 * and elements, for int and std::string elements and for linear and doubling growth. The remaining
 * tests pin single rules with fixed numbers: growth sizes, moves that open or close gaps, release
 * of removed elements, appending an element of the array itself, copies, and the assertions that
 * guard indices and fixed sizes.
 */
#include "util/karray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace
{

//------------------------------------------------------------------------------
// A reference model of the array: the values as a vector plus the capacity the
// growth rules must produce.
template<class TYPE>
struct ArrayModel
{
    std::vector<TYPE> values;
    int capacity = 0;
    int growSize = 0;
    bool doubling = false;

    void Grow()
    {
        if (doubling) {
            // Doubling starts at growSize on empty storage, so growSize 5 gives 5, 10, 20, 40.
            capacity = (capacity == 0) ? growSize : capacity * 2;
        } else {
            capacity += growSize;
        }
    }
    void Append(const TYPE& v)
    {
        if (int(values.size()) == capacity) {
            Grow();
        }
        values.push_back(v);
    }
    void Move(int from, int to)
    {
        if (from == to) {
            return;
        }
        const int n = int(values.size());
        // The tail starting at from moves so it starts at to, which changes the size by to - from.
        const int newSize = n - from + to;
        while (capacity < newSize) {
            Grow();
        }
        // For {a, b, c} and Move(1, 3), the tail is {b, c}, the vector is cut to {a}, padded to
        // {a, "", ""} and ends as {a, "", "", b, c}; Move(3, 1) from there cuts to {a} and gives
        // {a, b, c}, dropping the slots between to and from.
        std::vector<TYPE> tail(values.begin() + from, values.end());
        values.resize(std::min(from, to));
        values.resize(to, TYPE());
        values.insert(values.end(), tail.begin(), tail.end());
    }
    void Insert(int index, const TYPE& v)
    {
        // At the end this takes the single-step Append path; anywhere else the tail moves up one
        // slot and the opened slot is overwritten.
        if (index == int(values.size())) {
            Append(v);
        } else {
            Move(index, index + 1);
            values[index] = v;
        }
    }
    void Set(int index, const TYPE& v)
    {
        if (index >= int(values.size())) {
            // Set does not take a Grow step: the capacity becomes index + growSize, in doubling
            // mode too. Set(20) on an empty array with growSize 16 gives 36.
            if (index >= capacity) {
                capacity = index + growSize;
            }
            values.resize(index + 1, TYPE());
        }
        values[index] = v;
    }
};

// The unused pointer only selects the overload for the element type, as with the null TYPE pointer
// in RunRandomOperations.
std::string MakeValue(int i, std::string*)
{
    return "value-" + std::to_string(i) + "-with-some-length";
}

int MakeValue(int i, int*)
{
    return i;
}

// Slots that an array of plain values leaves unwritten (the gap of a Move up,
// the slots skipped by a growing Set) hold no defined value; give both sides one.
template<class TYPE>
void DefineGap(ArrayModel<TYPE>& model, kArray<TYPE>& a, int first, int last)
{
    // Only trivial types need this; string slots are default-constructed on both sides. A range
    // where last is not above first writes nothing, as after a Set inside the array or a Move
    // down.
    if constexpr (std::is_trivial<TYPE>::value) {
        for (int i = first; i < last; i++) {
            a[i] = TYPE();
            model.values[i] = TYPE();
        }
    }
}

// ASSERT ends this helper at the first mismatch but not its caller, so the caller checks
// HasFatalFailure. A step of -1 marks the check of the copy.
template<class TYPE>
void ExpectSame(const ArrayModel<TYPE>& model, const kArray<TYPE>& a, int step)
{
    ASSERT_EQ(int(model.values.size()), a.Size()) << "step " << step;
    ASSERT_EQ(model.capacity, a.AllocSize()) << "step " << step;
    for (int i = 0; i < a.Size(); i++) {
        ASSERT_EQ(model.values[i], a[i]) << "step " << step << " index " << i;
    }
}

//------------------------------------------------------------------------------
// Drives an array and the model with the same seeded random operations.
template<class TYPE>
void RunRandomOperations(uint seed, int growSize, bool doubling)
{
    kSeedRand(seed);
    kArray<TYPE> a(0, growSize);
    ArrayModel<TYPE> model;
    model.growSize = growSize;
    model.doubling = doubling;
    if (doubling) {
        a.SetFlags(kArray<TYPE>::DoubleGrowSize);
    }
    for (int step = 0; step < 3000; step++) {
        const int n = a.Size();
        const TYPE v = MakeValue(kRand(), static_cast<TYPE*>(nullptr));
        // Ops 0 to 2 append, so arrays tend to grow; ops 5, 7 and 8 are skipped on an empty array,
        // and that step only compares.
        const int op = kRand() % 10;
        if (op <= 2) {
            // Append returns the index of the new element, which is the old size; PushBack returns
            // the stored value.
            EXPECT_EQ(n, a.Append(v));
            model.Append(v);
        } else if (op == 3) {
            EXPECT_EQ(v, a.PushBack(v));
            model.Append(v);
        } else if (op == 4) {
            const int index = kRand() % (n + 1);
            a.Insert(index, v);
            model.Insert(index, v);
        } else if (op == 5 && n > 0) {
            const int index = kRand() % n;
            if (kRand() & 1) {
                a.Erase(index);
            } else {
                auto next = a.Erase(a.Begin() + index);
                EXPECT_EQ(a.Begin() + index, next);
            }
            model.values.erase(model.values.begin() + index);
        } else if (op == 6) {
            const int index = kRand() % (n + 8);
            a.Set(index, v);
            model.Set(index, v);
            DefineGap(model, a, n, index);
        } else if (op == 7 && n > 0) {
            const int from = kRand() % n;
            // The distance runs from -3 to 3 and is clamped at 0; a distance of 0 takes the no-op
            // path, and a move down drops elements.
            const int to = std::max(0, from + (kRand() % 7) - 3);
            a.Move(from, to);
            model.Move(from, to);
            DefineGap(model, a, from, to);
        } else if (op == 8 && n > 0) {
            // Values can repeat, so FindIndex must give the first equal index, as std::find does.
            const TYPE& probe = model.values[kRand() % n];
            const auto found = std::find(model.values.begin(), model.values.end(), probe);
            EXPECT_EQ(int(found - model.values.begin()), a.FindIndex(probe));
            ASSERT_NE(nullptr, a.Find(probe));
            EXPECT_EQ(probe, *a.Find(probe));
        } else if (op == 9 && kRand() % 20 == 0) {
            a.Clear();
            model.values.clear();
        }
        ExpectSame(model, a, step);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    const kArray<TYPE> copy(a);
    ExpectSame(model, copy, -1);
    EXPECT_EQ(a.GetGrowSize(), copy.GetGrowSize());
    EXPECT_EQ(a.GetFlags(), copy.GetFlags());
}

} // namespace

//------------------------------------------------------------------------------
TEST(kArray, RandomOperationsMatchModel)
{
    struct Case { uint seed; int growSize; bool doubling; };
    const Case cases[] = {
        { 1, 16, false },
        { 2, 1, false },
        { 3, 5, true },
        { 4, 3, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " grow " << c.growSize);
        RunRandomOperations<int>(c.seed, c.growSize, c.doubling);
        RunRandomOperations<std::string>(c.seed + 100, c.growSize, c.doubling);
    }
}

TEST(kArray, GrowthRules)
{
    kArray<int> def;
    EXPECT_EQ(0, def.AllocSize());
    EXPECT_EQ(16, def.GetGrowSize());
    // A default array starts with no storage and a grow size of 16; the 17th append grows it from
    // 16 to 32.
    for (int i = 0; i < 17; i++) {
        def.Append(i);
    }
    EXPECT_EQ(32, def.AllocSize());

    kArray<int> grown;
    // AtGrow follows the Set rule: index 20 on an empty array gives size 21 and capacity 20 + 16 =
    // 36.
    grown.AtGrow(20) = 7;
    EXPECT_EQ(21, grown.Size());
    EXPECT_EQ(36, grown.AllocSize());
    EXPECT_EQ(7, grown[20]);

    kArray<int> set;
    set.Set(20, 3);
    EXPECT_EQ(21, set.Size());
    EXPECT_EQ(36, set.AllocSize());

    // Growing access inside the capacity only extends the count.
    kArray<int> inside(10, 4);
    inside.Set(5, 1);
    EXPECT_EQ(6, inside.Size());
    EXPECT_EQ(10, inside.AllocSize());

    kArray<int> doubling(0, 4);
    doubling.SetFlags(kArray<int>::DoubleGrowSize);
    std::vector<int> capacities;
    // capacities[i] is read after i + 1 appends; the 1st, 5th, 9th and 17th appends find the array
    // full and give 4, 8, 16 and 32.
    for (int i = 0; i < 17; i++) {
        doubling.Append(i);
        capacities.push_back(doubling.AllocSize());
    }
    EXPECT_EQ(4, capacities[0]);
    EXPECT_EQ(8, capacities[4]);
    EXPECT_EQ(16, capacities[8]);
    EXPECT_EQ(32, capacities[16]);
}

TEST(kArray, InsertEraseAndMove)
{
    kArray<int> a;
    for (int i = 0; i < 5; i++) {
        a.Append(i);
    }
    a.Insert(5, 50);
    EXPECT_EQ(6, a.Size());
    EXPECT_EQ(50, a.Back());
    a.Erase(5);
    EXPECT_EQ(5, a.Size());
    EXPECT_EQ(4, a.Back());

    a.Insert(0, -1);
    EXPECT_EQ(-1, a[0]);
    EXPECT_EQ(0, a[1]);
    EXPECT_EQ(6, a.Size());

    // Moving up leaves a gap of default values.
    kArray<std::string> s;
    s.Append("a");
    s.Append("b");
    s.Append("c");
    s.Move(1, 3);
    ASSERT_EQ(5, s.Size());
    EXPECT_EQ("a", s[0]);
    EXPECT_EQ("", s[1]);
    EXPECT_EQ("", s[2]);
    EXPECT_EQ("b", s[3]);
    EXPECT_EQ("c", s[4]);
    s.Move(3, 1);
    ASSERT_EQ(3, s.Size());
    EXPECT_EQ("b", s[1]);
    EXPECT_EQ("c", s[2]);
    s.Move(2, 2);
    EXPECT_EQ(3, s.Size());
}

TEST(kArray, ElementsLeftBehindAreReleased)
{
    auto held = std::make_shared<int>(1);
    kArray<std::shared_ptr<int>> a;
    for (int i = 0; i < 4; i++) {
        a.Append(held);
    }
    // One count is held by held, plus one per stored copy.
    EXPECT_EQ(5, held.use_count());
    a.Erase(0);
    EXPECT_EQ(4, held.use_count());
    a.Erase(2);
    EXPECT_EQ(3, held.use_count());
    // Moving down by one drops the element at index 0, leaving one copy.
    a.Move(1, 0);
    EXPECT_EQ(2, held.use_count());
    a.Clear();
    EXPECT_EQ(1, held.use_count());
    // Clear destroys the elements but keeps the storage of one growth step.
    EXPECT_EQ(16, a.AllocSize());
}

TEST(kArray, AppendOfOwnElementSurvivesGrowth)
{
    // With capacity 1 and grow size 1, each following call grows the array while its argument
    // refers into that array; the value must survive the old storage going away.
    kArray<std::string> a(1, 1);
    a.Append("a long text that lives on the heap");
    a.Append(a[0]);
    a.Insert(0, a[1]);
    a.Set(10, a[0]);
    EXPECT_EQ("a long text that lives on the heap", a[1]);
    EXPECT_EQ("a long text that lives on the heap", a[2]);
    EXPECT_EQ("a long text that lives on the heap", a[10]);
}

TEST(kArray, CopyDeleteAndFixedSize)
{
    kArray<int> a(4, 8);
    a.SetFlags(kArray<int>::DoubleGrowSize);
    a.Append(1);
    a.Append(2);
    kArray<int> b;
    // Assignment takes over capacity, grow size and flags, and the copy's elements are independent
    // of the source.
    b = a;
    EXPECT_EQ(2, b.Size());
    EXPECT_EQ(4, b.AllocSize());
    EXPECT_EQ(8, b.GetGrowSize());
    EXPECT_EQ(kArray<int>::DoubleGrowSize, b.GetFlags());
    b[0] = 9;
    EXPECT_EQ(1, a[0]);
    b = b;
    EXPECT_EQ(9, b[0]);

    a.Delete();
    EXPECT_EQ(0, a.Size());
    EXPECT_EQ(0, a.AllocSize());
    EXPECT_EQ(0, a.GetGrowSize());
    EXPECT_EQ(0, a.GetFlags());

    kArray<int> f;
    f.Append(5);
    // SetFixedSize makes size and capacity 3 and grow size 0, so the array no longer grows.
    f.SetFixedSize(3);
    EXPECT_EQ(3, f.Size());
    EXPECT_EQ(3, f.AllocSize());
    EXPECT_EQ(0, f.GetGrowSize());
    EXPECT_EQ(nullptr, f.Find(99));
    f[1] = 99;
    EXPECT_EQ(f.Begin() + 1, f.Find(99));
    EXPECT_EQ(1, f.FindIndex(99));
}

TEST(kArrayDeathTest, PreconditionsAssert)
{
    EXPECT_DEATH({
        kArray<int> fixed(2, 0);
        fixed.Append(1);
        fixed.Append(2);
        fixed.Append(3);
    }, "");
    EXPECT_DEATH({
        kArray<int> a;
        a.Append(1);
        a.At(1);
    }, "");
    EXPECT_DEATH({ kArray<int> a; a[-1]; }, "");
    EXPECT_DEATH({ kArray<int> a; a.Back(); }, "");
    EXPECT_DEATH({ kArray<int> a; a.Append(1); a.Insert(2, 0); }, "");
    EXPECT_DEATH({ kArray<int> a; a.Append(1); a.Erase(1); }, "");
    EXPECT_DEATH({
        kArray<int> a;
        kArray<int> b;
        a.Append(1);
        b.Append(1);
        a.Erase(b.Begin());
    }, "");
    EXPECT_DEATH({ kArray<int> a(-1, 4); }, "");
    // After SetFixedSize, an access past the size cannot grow the array.
    EXPECT_DEATH({ kArray<int> a; a.Append(1); a.SetFixedSize(1); a.AtGrow(1); }, "");
}
