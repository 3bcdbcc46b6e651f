package plugin;

import lib.AbstractTransform;

// Found by the application by name; calls back into the application.
public class Shout extends AbstractTransform {
    private int count;

    @Override
    protected String apply(String item) {
        count++;
        app.Main.log("shout " + count + " " + item);
        return item.toUpperCase() + lib.Extra.firstRegistered();
    }
}
