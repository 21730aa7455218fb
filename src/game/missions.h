// The campaign's missions: their names and the dispatch of a mission's set-up and per-frame routines by
// `currentmission`. Each mission lives in missions/mission_NN.cpp.
#pragma once

#include <string>

namespace game {

// Holds 47 strings, indices 0 to 46; they stay empty until loadmissionnames fills them.
inline std::string missionname[47];

void loadmissionnames();  // fills `missionname` and the cash and score bonuses
// Must run before mission_runtime: each set-up routine creates the groups, units and spawners
// (friend1, voziro1, spawner1, ufship1) that its runtime routine then reads through pointers and
// slots without checking them.
void setup_mission();
// Runs once per frame; each mission's runtime switches on missionpart and waits on missiontime,
// which is reset to 0 whenever the step changes, either by gotostep or by assigning both. Step
// numbers need not run in order: mission 2 goes 3, 14, 4 and mission 3 jumps from 4 to 12.
void mission_runtime();

// clang-format off
void setup_mission1();  void mission1_runtime();
// Each line pairs one mission's set-up and runtime routines, which share the globals the set-up
// creates.
void setup_mission2();  void mission2_runtime();
void setup_mission3();  void mission3_runtime();
void setup_mission4();  void mission4_runtime();
void setup_mission5();  void mission5_runtime();
void setup_mission6();  void mission6_runtime();
void setup_mission7();  void mission7_runtime();
void setup_mission8();  void mission8_runtime();
void setup_mission9();  void mission9_runtime();
void setup_mission10(); void mission10_runtime();
void setup_mission11(); void mission11_runtime();
void setup_mission12(); void mission12_runtime();
void setup_mission13(); void mission13_runtime();
void setup_mission14(); void mission14_runtime();
void setup_mission15(); void mission15_runtime();
void setup_mission16(); void mission16_runtime();
void setup_mission17(); void mission17_runtime();
void setup_mission18(); void mission18_runtime();
void setup_mission19(); void mission19_runtime();
void setup_mission20(); void mission20_runtime();
void setup_mission21(); void mission21_runtime();
void setup_mission22(); void mission22_runtime();
void setup_mission23(); void mission23_runtime();
void setup_mission24(); void mission24_runtime();
void setup_mission25(); void mission25_runtime();
void setup_mission26(); void mission26_runtime();
void setup_mission27(); void mission27_runtime();
void setup_mission28(); void mission28_runtime();
void setup_mission29(); void mission29_runtime();
void setup_mission30(); void mission30_runtime();
void setup_mission31(); void mission31_runtime();
void setup_mission32(); void mission32_runtime();
void setup_mission33(); void mission33_runtime();
void setup_mission34(); void mission34_runtime();
void setup_mission35(); void mission35_runtime();
void setup_mission36(); void mission36_runtime();
void setup_mission37(); void mission37_runtime();
void setup_mission38(); void mission38_runtime();
void setup_mission39(); void mission39_runtime();
void setup_mission40(); void mission40_runtime();
void setup_mission41(); void mission41_runtime();
void setup_mission42(); void mission42_runtime();
void setup_mission43(); void mission43_runtime();
void setup_mission44(); void mission44_runtime();
void setup_mission45(); void mission45_runtime();
void setup_mission46(); void mission46_runtime();
// The numbering skips from 46 to 49 and 50, so no routines are declared for missions 47 and 48.
void setup_mission49(); void mission49_runtime();
void setup_mission50(); void mission50_runtime();
void setup_mission100(); void mission100_runtime();  // the menu backdrop (missions/mission100.cpp)
// clang-format on

}  // namespace game
