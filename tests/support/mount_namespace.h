// A private mount namespace, for tests that mount a small disk.
#pragma once

#include <string>

// Moves this process into a mount namespace of its own whose mounts are
// private, so that what it mounts is seen only by it and the processes it
// starts. Without the right to do so, it goes through a user namespace of
// its own first (mapping its ids to root there), and then there is no way
// back: throughUserNamespace says which. Returns an empty text, or why it
// cannot.
std::string EnterPrivateMountNamespace(bool* throughUserNamespace = nullptr);

// The kinds of small disk a test mounts (in its private mount namespace).
enum class TDisk { Tmpfs, Ext4, Btrfs };
// Mounts a fresh, empty disk of the given size on folder: a tmpfs, an ext4
// image (folder + ".img", no journal, 4 KiB blocks) on a loop device, or
// the smallest btrfs image btrfs makes, filled up to the size (the filler is
// a file named kDiskFiller, not one of a run's); false when none can be had
// here.
inline constexpr char kDiskFiller[] = "filler";
bool MountSmallDisk(TDisk disk, const std::string& folder, long long bytes);
