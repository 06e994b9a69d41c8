// A pad control's stand-in library: its presence in the program's module
// folders lets the program drive the pad through its in-program stand-in;
// what it exports is the stand-in marker (outside/common/Marker.cpp).
