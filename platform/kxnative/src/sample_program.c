/* The program the linker module leaves as a built executable: it does nothing. */
int main(void) { return 0; }
