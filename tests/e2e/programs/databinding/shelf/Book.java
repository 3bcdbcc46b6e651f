package shelf;

import java.util.ArrayList;
import java.util.List;

class Book {
    private String title;
    private int year;
    private Genre genre;
    private List<String> tags = new ArrayList<>();
    private Author author;
    private double rating;
    private long[] printings;

    Book() {
    }

    Book(String title, int year, Genre genre, Author author, double rating, long... printings) {
        this.title = title;
        this.year = year;
        this.genre = genre;
        this.author = author;
        this.rating = rating;
        this.printings = printings;
    }

    Book tagged(String... more) {
        for (String tag : more) tags.add(tag);
        return this;
    }

    Genre genre() {
        return genre;
    }

    String summary() {
        return title + ", " + year + ", " + genre + ", " + rating + " by " + (author == null ? "?" : author.summary())
                + " " + tags + " printings " + (printings == null ? 0 : printings.length);
    }
}
