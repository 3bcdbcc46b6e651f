package shelf;

// Written to JSON by its constant names.
enum Genre {
    NOVEL,
    POETRY,
    ESSAY
}
