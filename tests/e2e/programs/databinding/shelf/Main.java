package shelf;

import com.google.gson.Gson;
import com.google.gson.reflect.TypeToken;
import java.io.IOException;
import java.lang.reflect.Type;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;
import java.util.Map;

// Stores the program's own data classes as JSON and reads them back through
// a library that finds their fields by name. The JSON shows the field names.
public class Main {
    public static void main(String[] args) throws IOException {
        Gson gson = new Gson();
        Library library = Library.sample();

        String json = gson.toJson(library);
        System.out.println(json);
        System.out.println(gson.fromJson(json, Library.class).summary());

        // A map of lists of the program's class, read back through a type token.
        Type grouping = new TypeToken<Map<String, List<Book>>>() {}.getType();
        String grouped = gson.toJson(library.byGenre(), grouping);
        System.out.println(grouped);
        Map<String, List<Book>> regrouped = gson.fromJson(grouped, grouping);
        for (Map.Entry<String, List<Book>> entry : regrouped.entrySet())
            System.out.println(entry.getKey() + " -> " + entry.getValue().get(0).summary());

        // What one build wrote, the other reads: written here when missing.
        Path stored = Paths.get("shelf.json");
        if (!Files.exists(stored)) Files.write(stored, json.getBytes(StandardCharsets.UTF_8));
        Library read = load(gson, new String(Files.readAllBytes(stored), StandardCharsets.UTF_8), Library.class);
        System.out.println("stored: " + read.summary());
    }

    // The program's own helper between the class literal and the library.
    static <T> T load(Gson gson, String text, Class<T> type) {
        return gson.fromJson(text, type);
    }
}
