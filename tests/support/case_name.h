// The name of each case of a parameterised test: the case's own `name`, spaces written as underscores
// (the only characters test names may not hold that the cases use).
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
    template <typename P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        std::string n = info.param.name;
        for (char& ch : n) {
            ch = ch == ' ' ? '_' : ch;
        }
        return n;
    }
};
