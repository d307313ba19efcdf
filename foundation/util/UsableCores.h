#pragma once
// How many cores this process may run on: the CPUs of its affinity mask (a
// taskset, a container's cpuset), which std::thread::hardware_concurrency
// does not look at; the machine's count where the mask cannot be read.
// "Every core" means these: more threads than them only wait for each other.

int UsableCoreCount();
