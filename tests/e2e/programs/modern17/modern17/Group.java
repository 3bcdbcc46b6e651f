package modern17;

import java.util.List;

public non-sealed class Group implements Shape {
    private final List<Shape> members;

    public Group(List<Shape> members) {
        this.members = members;
    }

    List<Shape> members() {
        return members;
    }
}
