// Saved files: the player profiles ("profiles.dat"), the high-score table ("scores.dat") and the display
// mode ("res.dat"). Files are written whole through a temporary file that replaces the old one only once
// complete, and every value read back is checked against its range.
#pragma once

#include <string>

namespace game {

struct profile {
    std::string name;      // 0 empty = free slot
    int furthest = 0;      // 1 furthest mission reached (1 ... 41)
    int hints = 0;         // 2 stored only
    int sound = 0;         // 3 sound effects on
    int music = 0;         // 4 music on
    int skill = 0;         // 5 1 easy, 2 medium, 3 hard, 4 insane
    int cash = 0;          // 6
    int primary = 0;       // 7 1 Pulse Cannon, 2 Star Blaster, 3 Plasma Cannon
    int secondary = 0;     // 8 1 Beam Laser, 2 Rocket Burst, 3 Heavy Torpedo
    int shields = 0;       // 9
    int autorockets = 0;   // 10
    int beamlaser = 0;     // 11
    int rocketburst = 0;   // 12
    int pulsecannon = 0;   // 13
    int plasmacannon = 0;  // 14
    int heavytorpedo = 0;  // 15
    int starblaster = 0;   // 16
};

struct highscore {
    std::string name;  // 0
    int score = 0;     // 1
};

inline profile profiles[11];  // 0 = no player; 1 ... 10 stored
inline highscore highscores[11];
inline int currentprofile = 0;
inline int loadresmode = 0;  // display mode 1 ... 8

// Level of shop row k (1 ... 8: Shields, Auto Rockets, Beam Laser, Rocket Burst, Heavy Torpedo, Pulse
// Cannon, Star Blaster, Plasma Cannon) in profile p; any other k gives a dummy that is never saved.
int& profilelevel(profile& p, int k);

void loadprofiles();
void saveprofiles();
void newprofile();
void deleteprofile();
void changeprofile(int n);
void loadscores();
void defaultscores();
void savescores();
int addscore(int score);  // rank 1 ... 10, 0 when the score made no entry
void loadres();
void saveres();

}  // namespace game
