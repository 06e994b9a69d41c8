// Every stand-in says what it is: the program marks its dialogs and slips
// "시험용" once it has loaded a library exporting this name, so an answer of
// a stand-in is never taken for a VAN's.
extern "C" __attribute__((visibility("default"))) const char* QuorinStandIn() {
    return "stand-in: answers from a scenario file, no VAN approves through it";
}
