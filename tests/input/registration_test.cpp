// The input group registers its 41 commands in this order and spelling, each with a handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_group.h"

namespace {

std::vector<std::string> registered;

TEST(InputRegistration, NamesInOrder) {
    const std::vector<std::string> expected = {
        "%KeyDown%key", "%KeyHit%key", "%GetKey", "%WaitKey", "FlushKeys", "%MouseDown%button",
        "%MouseHit%button", "%GetMouse", "%WaitMouse", "%MouseWait", "%MouseX", "%MouseY", "%MouseZ",
        "%MouseXSpeed", "%MouseYSpeed", "%MouseZSpeed", "FlushMouse", "MoveMouse%x%y", "%JoyType%port=0",
        "%JoyDown%button%port=0", "%JoyHit%button%port=0", "%GetJoy%port=0", "%WaitJoy%port=0",
        "%JoyWait%port=0", "#JoyX%port=0", "#JoyY%port=0", "#JoyZ%port=0", "#JoyU%port=0", "#JoyV%port=0",
        "#JoyPitch%port=0", "#JoyYaw%port=0", "#JoyRoll%port=0", "%JoyHat%port=0", "%JoyXDir%port=0",
        "%JoyYDir%port=0", "%JoyZDir%port=0", "%JoyUDir%port=0", "%JoyVDir%port=0", "FlushJoy",
        "EnableDirectInput%enable", "%DirectInputEnabled"};
    registered.clear();
    inputLink([](const char* name, void* address) {
        EXPECT_NE(address, nullptr) << name;
        registered.emplace_back(name);
    });
    EXPECT_EQ(registered, expected);
}

}  // namespace
