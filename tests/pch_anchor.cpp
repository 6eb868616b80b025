// Builds the precompiled test header once; never run as a test.
int main() { return 0; }
