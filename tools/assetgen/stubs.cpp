/*
 * Provides sound and music job registrars that add no jobs to the list.
 */
#include "pack.h"
#include "generator.h"
namespace ag {
void addSoundJobs(std::vector<Job>&) {}
void addMusicJobs(std::vector<Job>&) {}
}
