// Stands for an editor that needs a library the system lacks.
int vandrelAbsentLibrary();

int main() { return vandrelAbsentLibrary(); }
