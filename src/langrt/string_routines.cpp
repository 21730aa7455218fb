// The string routines that compiled code calls (_zkStrConst and _zkStrRelease live with the pool). Each consumes the
// strings it is given, as the ownership rules require, and returns new strings (or the first argument, for
// concatenation).
#include <algorithm>
#include <cstring>

#include "langrt/string.h"

zkString* _zkStrLoad(zkString** var) {
    const zkString* held = var ? *var : nullptr;
    return zkStrMake(held ? std::string_view(held->text) : std::string_view());
}

void _zkStrStore(zkString** var, zkString* str) {
    if (!var) {
        zkStrFree(str);
        return;
    }
    zkString* old = *var;
    *var = str;
    if (old != str) {
        zkStrFree(old);
    }
}

zkString* _zkStrConcat(zkString* a, zkString* b) {
    if (!a) {
        return b ? b : zkStrMake("");
    }
    if (b) {
        a->text += b->text;
        if (b != a) {
            zkStrFree(b);
        }
    }
    return a;
}

int _zkStrCompare(zkString* a, zkString* b) {
    const std::string_view x = a ? std::string_view(a->text) : std::string_view();
    const std::string_view y = b ? std::string_view(b->text) : std::string_view();
    const size_t common = std::min(x.size(), y.size());
    int c = common ? std::memcmp(x.data(), y.data(), common) : 0;
    if (c == 0) {
        c = x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
    }
    zkStrFree(a);
    if (b != a) {
        zkStrFree(b);
    }
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int _zkStrToInt(zkString* str) {
    const int v = str ? zkTextToInt(str->text.c_str()) : 0;
    zkStrFree(str);
    return v;
}

zkString* _zkStrFromInt(int value) {
    return zkStrMakeInt(value);
}

float _zkStrToFloat(zkString* str) {
    const float v = str ? zkTextToFloat(str->text.c_str()) : 0.0f;
    zkStrFree(str);
    return v;
}

zkString* _zkStrFromFloat(float value) {
    return zkStrMakeFloat(value);
}
