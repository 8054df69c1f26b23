// SDL's libraries started once for a whole test program and stopped after
// its last test, as the game does for its own run.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "sdl/Libraries.h"

namespace zr::test {

struct SdlEnvironment : ::testing::Environment {
    void SetUp() override {
        sdl.emplace(0);
        ASSERT_TRUE(sdl->ok()) << sdl->error();
    }
    void TearDown() override { sdl.reset(); }
    std::optional<sdl::Libraries> sdl;
};

} // namespace zr::test
