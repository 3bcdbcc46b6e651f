package orders;

import com.fasterxml.jackson.databind.ObjectMapper;

// Writes a bean as JSON and reads it back through a library that orders the
// properties by the private fields behind the getters.
public class Main {
    public static void main(String[] args) throws Exception {
        ObjectMapper mapper = new ObjectMapper();
        Order order = new Order();
        order.setReference("A-17");
        order.setQuantity(3);
        order.setStatus(Status.SHIPPED);
        order.getLines().add(new Line("lamp", 19.5));
        order.getLines().add(new Line("bulb", 2.25));
        String json = mapper.writeValueAsString(order);
        System.out.println(json);
        Order back = mapper.readValue(json, Order.class);
        System.out.println(mapper.writeValueAsString(back));
        System.out.println(back.getBadge() + " " + back.getLines().size() + " " + back.getStatus());
    }
}
