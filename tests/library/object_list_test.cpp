// Records appended to the global object list.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "library/object_list.h"
#include "support/device_fixture.h"

namespace {

// Appends three records to the global object_list through add_object_record and checks all 72
// numbers of each. The list outlives a single test, so the fixture empties it before and after.
class ObjectList : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        object_list.redim(0);
    }
    void TearDown() override {
        object_list.redim(0);
        DeviceTest::TearDown();
    }
};

TEST_F(ObjectList, EachCallAppendsOneRecordTheOldestFirst) {
    EXPECT_EQ(add_object_record(1, 2, 3, 4, 5), 0);
    EXPECT_EQ(add_object_record(11, 12, 13, 14, 15), 0);
    EXPECT_EQ(add_object_record(21, 22, 23, 24, 25), 0);
    ASSERT_EQ(object_list.size_of_dim(0), 3);
    for (int i = 0; i < 3; ++i) {
        const float base = static_cast<float>(10 * i);
        const object_record& r = object_list.at(i);
        for (int k = 1; k <= 72; ++k) {
            // Numbers count from 1 here and array elements from 0, hence k - 1 below. The fourth
            // argument lands in number 27 and the fifth in number 8: for record 2, base is 20 and
            // they are 24 and 25.
            float want = 0;
            if (k == 1) want = base + 1;
            if (k == 2) want = base + 2;
            if (k == 3) want = base + 3;
            if (k == 8) want = base + 5;
            if (k >= 16 && k <= 18) want = 16;
            if (k >= 19 && k <= 21) want = 8;
            if (k == 27) want = base + 4;
            EXPECT_EQ(r.number[k - 1], want) << "record " << i << ", number " << k;
        }
    }
}

}  // namespace
