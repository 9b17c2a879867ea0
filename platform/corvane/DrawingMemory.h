#pragma once
// Shared memory that cairo keeps with the X server for the windows it drew.
//
// cairo draws a burst of operations on an X surface (a window's first paint,
// an image drawn into GNUstep's image cache) on a copy of the surface in
// memory shared with the X server, and keeps that copy until the surface has
// been flushed more often than drawn through since. A program at rest never
// flushes again, so the copies stay for good, and with them the shared pools
// they were cut from (about 3 MB for the preferences window and the images
// it caches). cairo gives a pool back once nothing in it is in use.

namespace crv {

// Lets cairo give back the shared copies of every window surface, the image
// caches' included, and then their pools. The screen is unchanged: a copy is
// written back before it goes, and the next burst makes a new one as the
// first did. For after a burst of drawing; main thread.
void releaseIdleDrawingMemory();

}  // namespace crv
