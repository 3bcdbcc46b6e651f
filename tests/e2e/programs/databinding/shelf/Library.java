package shelf;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

// The document the program stores: nested lists and maps of its own classes.
class Library {
    private String shelfName;
    private List<Book> books = new ArrayList<>();
    private Map<String, Author> authorsByKey = new TreeMap<>();
    private Genre favourite;
    private Map<String, List<Integer>> shelvesByRoom = new LinkedHashMap<>();

    static Library sample() {
        Library library = new Library();
        library.shelfName = "reading room";
        library.favourite = Genre.POETRY;
        Author woolf = new Author("Virginia Woolf", 1882);
        Author basho = new Author("Matsuo Basho", 1644);
        library.authorsByKey.put("woolf", woolf);
        library.authorsByKey.put("basho", basho);
        library.books.add(new Book("The Waves", 1931, Genre.NOVEL, woolf, 4.5, 1931L, 1946L).tagged("modernist", "sea"));
        library.books.add(new Book("Narrow Road", 1702, Genre.POETRY, basho, 4.75).tagged("travel"));
        library.books.add(new Book("A Room of One's Own", 1929, Genre.ESSAY, woolf, 4.25, 1929L));
        List<Integer> east = new ArrayList<>();
        east.add(1);
        east.add(2);
        library.shelvesByRoom.put("east", east);
        library.shelvesByRoom.put("west", new ArrayList<>());
        return library;
    }

    Map<String, List<Book>> byGenre() {
        Map<String, List<Book>> grouped = new TreeMap<>();
        for (Book book : books) grouped.computeIfAbsent(book.genre().name(), key -> new ArrayList<>()).add(book);
        return grouped;
    }

    String summary() {
        StringBuilder text = new StringBuilder(shelfName + ", favourite " + favourite + ", rooms " + shelvesByRoom);
        for (Book book : books) text.append("\n  ").append(book.summary());
        for (Map.Entry<String, Author> entry : authorsByKey.entrySet())
            text.append("\n  ").append(entry.getKey()).append(": ").append(entry.getValue().summary());
        return text.toString();
    }
}
