// The program starts in the teacher folder (its current folder) and takes no arguments.
int main()
{
    return 0;
}
