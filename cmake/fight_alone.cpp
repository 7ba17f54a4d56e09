// Links every object of the fight library with the engine and the framework alone: the build
// fails on any symbol the fight would take from the game above it.
int main() { return 0; }
